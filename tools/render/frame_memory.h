#pragma once
// Memory for the frames a clip holds at once: zeroed, and in the system's
// large pages where it gives them, so that touching a frame for the first
// time costs a page fault per 2 MiB rather than per 4 KiB (tens of thousands
// of faults for the frames of a 1080p clip on many threads, a sixth of its
// processor time).
#include <cstddef>
#include <cstdint>

struct FrameMemory {
  uint8_t* bytes = nullptr;  // `size` zero bytes until written
  size_t size = 0;
  void* mapping = nullptr;
  size_t mappingSize = 0;
};

// False where the memory cannot be had; `memory` then holds none.
bool makeFrameMemory(FrameMemory& memory, size_t size);
void freeFrameMemory(FrameMemory& memory);
