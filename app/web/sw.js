// The page's service worker: after the first visit the game starts and plays with no network.
//
// scripts/web writes the two lines below for each build: the build's id (a hash of everything the
// page is made of) and the files it caches. One cache per build, named by that id: a new build is
// cached whole by its own worker before it takes over, and the old build's cache is then dropped,
// so a player never runs one build's page with another build's game.
const BUILD = 'unbuilt';
const FILES = ['./'];

const CACHE = 'bubble-rescue-' + BUILD;
const PREFIX = 'bubble-rescue-';

// The content-named files come from the browser's cache when the page has just fetched them (the
// server lets it keep them); the page itself is checked with the server, as its headers ask.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// How long a page load waits for the network before it starts from the cache instead: a phone on
// a weak signal starts the game it has rather than wait for the page it may never get.
const NETWORK_WAIT_MS = 3000;

function fromNetwork(request) {
  return fetch(request).then((response) => {
    if (!response.ok) throw new Error(request.url + ': HTTP ' + response.status);
    return response;
  });
}

// The page itself comes from the network when it answers, so a new build is seen on the next
// visit; its content-named files never change, so the cached copy is as good as the server's.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(caches.open(CACHE).then((cache) => cache.match('./', { ignoreSearch: true, ignoreVary: true }).then((cached) => {
      if (!cached) return fetch(request);
      const network = fromNetwork(request);
      const late = new Promise((done) => setTimeout(() => done(cached), NETWORK_WAIT_MS));
      return Promise.race([network.catch(() => cached), late]);
    })));
    return;
  }
  event.respondWith(caches.match(request, { cacheName: CACHE, ignoreSearch: true, ignoreVary: true })
    .then((cached) => cached || fetch(request)));
});
