// Keeps the game playable offline: everything the page needs is cached when the worker installs
// and served from that cache. The build puts its id here, so a new build is a new worker with a
// new cache, and the old cache goes when it takes over.
"use strict";

const BUILD = "@BUILD_ID@";
// Without an id (a build that did not fill it in) a rebuild would never be seen through the
// cache, so such a worker asks the network first and falls back on the cache offline.
const NETWORK_FIRST = BUILD.startsWith("@");
const CACHE = `ragdoll-arena-${BUILD}`;
const FILES = [
  "./",
  "index.html",
  "page.css",
  "page.js",
  "manifest.webmanifest",
  "ragdoll-arena.js",
  "ragdoll-arena.wasm",
  "ragdoll-arena.data",
  "icons/favicon-32.png",
  "icons/icon-192.png",
  "icons/icon-512.png",
  "icons/icon-maskable-512.png",
];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      // Past the browser's HTTP cache, which may still hold the previous build.
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" }))))
      // A failed install leaves the old worker in charge and tries again at the next visit; the
      // half-filled cache would only take up the player's storage until then.
      .catch((error) => caches.delete(CACHE).then(() => Promise.reject(error)))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith("ragdoll-arena-") && name !== CACHE)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

function fromCache(request) {
  // The page's query (?dev, ?nosw) does not change what it is.
  return caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }));
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (NETWORK_FIRST) {
    event.respondWith(fetch(request).catch(() => fromCache(request).then((hit) => hit || Response.error())));
  } else {
    event.respondWith(fromCache(request).then((hit) => hit || fetch(request)));
  }
});
