#pragma once
// A surface's two wl_shm buffers, in one shared-memory file: one is drawn
// while the compositor may still read the other. A buffer is drawn again only
// after the compositor has released it; both are made anew only when the size
// changes.
#include <wayland-client.h>

#include <cstdint>

struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  uint32_t* pixels = nullptr;  // height rows of stride bytes
  bool busy = false;           // attached and not yet released
};

struct ShmBufferPair {
  uint32_t width = 0, height = 0, stride = 0;
  void* memory = nullptr;
  size_t size = 0;
  ShmBuffer buffers[2];
};

// Two XRGB8888 buffers of width x height; false (and the pair empty) when the
// memory or the compositor's pool cannot be had.
bool allocateBufferPair(ShmBufferPair& pair, wl_shm* shm, uint32_t width, uint32_t height);
void releaseBufferPair(ShmBufferPair& pair);

// A buffer the compositor is not reading; null when both are in use.
ShmBuffer* freeBuffer(ShmBufferPair& pair);
bool hasFreeBuffer(const ShmBufferPair& pair);
