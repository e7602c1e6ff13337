// The site's service worker: it keeps a copy of every file of the site, so that after
// the first visit the game loads with no network at all.
//
// Install fetches the game's files and whatever else the page links to (its style
// sheet and script glue), fresh from the server. Every request of this site then goes
// to the network first and refreshes its copy, so an updated site is seen as soon as
// it is online; the copy answers only when the network does not.
'use strict';

const CACHE = 'noughts-site';
const CORE = ['./', 'index.html', 'noughts.js', 'noughts.wasm', 'noughts.data',
              'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png'];

// Same-origin files that the page names in src="..." or href="..." attributes.
function linkedFiles(html) {
  const names = [];
  for (const [, url] of html.matchAll(/\b(?:src|href)\s*=\s*["']([^"'#?]+)["']/g)) {
    const resolved = new URL(url, self.registration.scope);
    if (resolved.origin === self.location.origin) names.push(resolved.href);
  }
  return names;
}

async function precache() {
  const cache = await caches.open(CACHE);
  await cache.addAll(CORE.map((name) => new Request(name, {cache: 'reload'})));
  const page = await cache.match('index.html');
  const extra = linkedFiles(await page.text()).filter((url) => !CORE.some((name) => url.endsWith('/' + name)));
  // A linked file that fails to load is left out; the core above must all load.
  await Promise.all(extra.map((url) => cache.add(new Request(url, {cache: 'reload'})).catch(() => {})));
}

self.addEventListener('install', (event) => {
  event.waitUntil(precache().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

// Whole answers only: a partial one (206) cannot stand for the file.
async function networkFirst(event) {
  const request = event.request;
  try {
    const response = await fetch(request);
    if (response.status === 200) {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
    }
    return response;
  } catch (offline) {
    const copy = await caches.match(request, {cacheName: CACHE, ignoreSearch: true});
    if (copy) return copy;
    throw offline;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(networkFirst(event));
});
