// The site's service worker: it keeps one version of the site, so that from the
// second visit on the game loads with nothing from the network but the browser's
// small check for a new worker, and with no network at all.
//
// The site's build writes SITE below: its version, the files every visit loads and
// the pictures of each density, most of them with their content's hash in their
// names. The page registers the worker with its density ("sw.js?density=2"), so it
// keeps the pictures the page shows and no other density's. Install keeps them in a
// cache of that version and density; the page registers it once it has fetched every
// file, so on a first visit they come from the browser's HTTP cache (even those it
// checks again at each use, such as the page itself), not the network again. Every
// request of the site is then answered from that cache first. A changed site is a
// changed worker: the browser installs it in the background while the old one serves
// (checking the page and the other unhashed files with the server), and it takes over
// once no page of the old version is open, so a page never mixes files of two
// versions. Its activation drops the caches of older versions (or of another density)
// and takes the open pages (on a first visit: the page that registered it; an older
// version's pages are gone by then).
'use strict';

const SITE = /* site */ {"version": "unpacked", "files": ["./"], "densities": {}};
const DENSITY = new URL(self.location.href).searchParams.get('density') ?? '1';
const CACHE = `noughts-${SITE.version}-${DENSITY}`;

async function keep() {
  const first = (await caches.keys()).every((name) => !name.startsWith('noughts'));
  const files = [...SITE.files, ...(SITE.densities[DENSITY] ?? [])];
  const cache = await caches.open(CACHE);
  await cache.addAll(files.map((file) => new Request(file, {cache: first ? 'force-cache' : 'default'})));
}

self.addEventListener('install', (event) => {
  event.waitUntil(keep());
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
