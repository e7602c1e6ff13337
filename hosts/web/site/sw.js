// The site's service worker: it keeps one version of the site, so that from the
// second visit on the game loads with nothing from the network but the browser's
// small check for a new worker, and with no network at all.
//
// The site's build writes SITE below: its version and the files a visit loads, most
// of them with their content's hash in their names. Install keeps them in a cache of
// that version; it runs after the game's first frame, when the page has fetched them
// all, so they come from the browser's HTTP cache, not the network again. Every
// request of the site is then answered from that cache first. A changed site is a
// changed worker: the browser installs it in the background while the old one serves,
// and it takes over once no page of the old version is open, so a page never mixes
// files of two versions. Its activation drops the caches of older versions and takes
// the open pages (on a first visit: the page that registered it; an older version's
// pages are gone by then).
'use strict';

const SITE = /* site */ {"version": "unpacked", "files": ["./"]};
const CACHE = 'noughts-' + SITE.version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SITE.files)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(
      names.filter((name) => name.startsWith('noughts') && name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept copy, else the network (a file not kept, such as the home screen's icons,
// is kept once fetched whole; a partial answer, 206, cannot stand for the file).
// The page is kept as "./" and answers for "index.html" and any query too.
async function cacheFirst(event) {
  const cache = await caches.open(CACHE);
  const scope = new URL(self.registration.scope).pathname;
  const path = new URL(event.request.url).pathname;
  const page = path === scope || path === scope + 'index.html';
  const kept = await cache.match(page ? './' : event.request, {ignoreSearch: page, ignoreVary: true});
  if (kept) return kept;
  const response = await fetch(event.request);
  if (response.status === 200 && !page) event.waitUntil(cache.put(event.request, response.clone()));
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(cacheFirst(event));
});
