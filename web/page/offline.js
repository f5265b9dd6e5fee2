// The page keeps working offline once loaded: its own files, kept in the
// browser's cache, answer when the network does not. The network comes first,
// so a page that is online always gets the files as served.
'use strict';
const cacheName = 'vorlith-page';
const files = ['./', 'index.html', 'vorlith-page.js', 'vorlith-page.css', 'vorlith-engine.js', 'vorlith.js', 'vorlith.wasm',
  'vorlith.worker.js', 'vorlith-single.js', 'vorlith-single.wasm'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (e) => { e.waitUntil(self.clients.claim()); });
self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== self.location.origin) return;
  e.respondWith(fetch(e.request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(cacheName).then((cache) => cache.put(e.request, copy));
    }
    return response;
  }).catch(() => caches.match(e.request, { ignoreSearch: true })));
});
