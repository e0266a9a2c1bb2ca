// Offline play. The first visit installs this worker, which keeps the page and the first
// frame's files in a cache named after the build; the sounds, fetched by the page in the one
// codec the browser plays, are kept as they pass (and the page names everything it used once
// it has it all). Every address but the page's own carries its file's content hash, so a
// cached address is served from the cache for ever, network or none.
// The page itself is asked of the network first (a cheap revalidation), so a new build is
// taken at the next start, and comes from the cache when there is no network. A new build
// changes the line below (the packer stamps the build's content hash into it), which makes
// the browser install the new worker: it copies what the new build shares with the old one
// from the old cache (never fetched again), fetches the rest, takes over and removes the old
// build's caches.
'use strict';

const BUILD = "dev";
const CACHE_PREFIX = 'meowclimb-';
const CACHE = CACHE_PREFIX + BUILD;
const FILE_LIST = 'files.json';
const PAGE = './';
// Kept at install beside the first frame's files: the icons for the home screen.
const ALSO_AT_INSTALL = ['icons/'];

// From an older build's cache when it has the same address, else from the network.
async function keep(cache, url) {
  if (await cache.match(url)) return;
  const old = await caches.match(url);
  if (old) {
    await cache.put(url, old);
    return;
  }
  const response = await fetch(url);
  if (response.status === 200) await cache.put(url, response);
}

async function installFiles() {
  // Revalidated, never blindly from the HTTP cache: an older build's list must not slip in.
  const list = await (await fetch(FILE_LIST, { cache: 'no-cache' })).json();
  const files = list.files.filter((f) => f.path !== 'sw.js' && f.path !== 'index.html');
  const cache = await caches.open(CACHE);
  await cache.put(PAGE, await fetch(PAGE, { cache: 'no-cache' }));
  for (const f of files) {
    const url = f.url || f.path;
    if (!f.codec && (f.first || ALSO_AT_INSTALL.some((p) => f.path.startsWith(p)))) {
      await keep(cache, url);
    } else if (f.codec) {
      // A sound the old build kept (in the one codec the page fetches) and this one shares.
      const old = await caches.match(url);
      if (old) await cache.put(url, old);
    }
  }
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
// An address with a content hash (?v=): its answer never changes.
function addressed(request) {
  return new URL(request.url).searchParams.has('v');
}

// The page: the network's (revalidated, so an unchanged page costs no download), kept for
// offline; the cache's when the network fails.
async function page(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request.url, { cache: 'no-cache', credentials: 'same-origin' });
    if (response.status === 200) await cache.put(PAGE, response.clone());
    return response;
  } catch (e) {
    const hit = await cache.match(PAGE);
    if (hit) return hit;
    throw e;
  }
}

async function cachedOrFetched(request) {
  const cache = await caches.open(CACHE);
  // An address without a hash (the manifest and icons the page links) is this build's file
  // of that path, kept under its hashed address.
  const hit = await cache.match(request, { ignoreSearch: !addressed(request) });
  if (hit) return hit;
  const response = await fetch(request);
  if (response.status === 200 && addressed(request)) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  if (!ours(event.request)) return;
  event.respondWith(event.request.mode === 'navigate' ? page(event.request) : cachedOrFetched(event.request));
});

// The page's list of what it fetched, some perhaps before this worker took over.
self.addEventListener('message', (event) => {
  const urls = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const url of urls) {
      if (typeof url !== 'string') continue;
      try { await keep(cache, url); } catch (e) { /* kept at the next visit instead */ }
    }
  })());
});
