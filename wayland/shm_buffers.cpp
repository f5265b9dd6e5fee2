#include "wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

void onBufferRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }

const wl_buffer_listener bufferListener = {onBufferRelease};

}  // namespace

bool allocateBufferPair(ShmBufferPair& pair, wl_shm* shm, uint32_t width, uint32_t height) {
  releaseBufferPair(pair);
  const uint64_t stride = static_cast<uint64_t>(width) * 4;
  const uint64_t one = stride * height;
  if (width == 0 || height == 0 || stride > INT32_MAX || 2 * one > INT32_MAX) return false;
  const int fd = ::memfd_create("vorlith-frame", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (::ftruncate(fd, static_cast<off_t>(2 * one)) != 0) {
    ::close(fd);
    return false;
  }
  void* memory = ::mmap(nullptr, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(2 * one));
  // The compositor holds its own copy of the descriptor now.
  ::close(fd);
  pair.width = width;
  pair.height = height;
  pair.stride = static_cast<uint32_t>(stride);
  pair.memory = memory;
  pair.size = 2 * one;
  for (int k = 0; k < 2; ++k) {
    ShmBuffer& b = pair.buffers[k];
    b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(k * one), static_cast<int32_t>(width),
                                         static_cast<int32_t>(height), static_cast<int32_t>(stride),
                                         WL_SHM_FORMAT_XRGB8888);
    b.pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory) + k * one);
    b.busy = false;
    wl_buffer_add_listener(b.buffer, &bufferListener, &b);
  }
  // The buffers keep the pool's memory alive.
  wl_shm_pool_destroy(pool);
  return true;
}

void releaseBufferPair(ShmBufferPair& pair) {
  for (ShmBuffer& b : pair.buffers) {
    if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
    b = ShmBuffer{};
  }
  if (pair.memory != nullptr) ::munmap(pair.memory, pair.size);
  pair = ShmBufferPair{};
}

ShmBuffer* freeBuffer(ShmBufferPair& pair) {
  for (ShmBuffer& b : pair.buffers) {
    if (b.buffer != nullptr && !b.busy) return &b;
  }
  return nullptr;
}

bool hasFreeBuffer(const ShmBufferPair& pair) {
  for (const ShmBuffer& b : pair.buffers) {
    if (b.buffer != nullptr && !b.busy) return true;
  }
  return false;
}
