// Keeps every file of the site in a cache named after the build, so the game starts and plays
// offline after one visit. A new build has a new name: its worker fills its own cache, takes
// over, and drops the caches of older builds.
const CACHE = '@CUBEFALL_CACHE@';
const FILES = @CUBEFALL_FILES@;

// The files come from the server, not the browser's HTTP cache, which may hold the old build's.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('cubefall-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Cached files first (a query such as ?seed=7 names the same page), the network for the rest.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
