// Offline play. The first visit installs this worker, which keeps the page, the game and its
// data in a cache named after the build; the sounds, fetched by the page in the one codec the
// browser decodes, are kept as they pass (and the page names them once it has them all). Every
// later load is served from the cache, network or none. A new build changes the line below
// (the packer stamps the build's content hash into it), which makes the browser install the
// new worker: it fills its own cache, takes over, and removes the old build's caches.
'use strict';

const BUILD = "dev";
const CACHE_PREFIX = 'meowclimb-';
const CACHE = CACHE_PREFIX + BUILD;
const FILE_LIST = 'files.json';
// Kept at install beside the first frame's files: the icons for the home screen.
const ALSO_AT_INSTALL = ['icons/'];

async function installFiles() {
  // Revalidated, never blindly from the HTTP cache: an older build's file must not slip in.
  const list = await (await fetch(FILE_LIST, { cache: 'no-cache' })).json();
  const paths = list.files
    .filter((f) => f.first || ALSO_AT_INSTALL.some((p) => f.path.startsWith(p)))
    .map((f) => f.path)
    .filter((p) => p !== 'sw.js');
  const cache = await caches.open(CACHE);
  await cache.addAll(['./', FILE_LIST, ...paths].map((p) => new Request(p, { cache: 'no-cache' })));
}

self.addEventListener('install', (event) => {
  event.waitUntil(installFiles().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

function ours(request) {
  return request.method === 'GET' && new URL(request.url).origin === self.location.origin;
}

async function cachedOrFetched(request) {
  const cache = await caches.open(CACHE);
  // The page's address may carry flags (?autopilot=1): it is the same page.
  const hit = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
  if (hit) return hit;
  const response = await fetch(request);
  if (response.status === 200) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  if (ours(event.request)) event.respondWith(cachedOrFetched(event.request));
});

// The page's list of the sounds it fetched, some perhaps before this worker took over.
self.addEventListener('message', (event) => {
  const urls = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const url of urls) {
      if (typeof url === 'string' && !(await cache.match(url))) {
        try { await cache.add(url); } catch (e) { /* kept at the next visit instead */ }
      }
    }
  })());
});
