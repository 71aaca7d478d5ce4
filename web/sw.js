// Keeps the page and its files so that a second visit works offline. Network first: a
// reachable server always serves the newest build (and refreshes the copy kept here);
// without one, the kept copy is served.
var CACHE = 'hexbloom-v1';
// What a visit loads. The 512 px icon is the browser's own business when it installs the
// page (it is kept here too once fetched); playing never needs it.
var FILES = ['./', 'index.html', 'hexbloom.js', 'hexbloom.wasm', 'manifest.webmanifest',
             'icon-192.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n !== CACHE; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { cache.put(request, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(request, {ignoreSearch: true}).then(function (hit) {
      return hit || Response.error();
    });
  }));
});
