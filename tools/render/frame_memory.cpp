#include "tools/render/frame_memory.h"

#include <sys/mman.h>

namespace {

// The large page of x86-64 and of most other 64-bit systems; where pages are
// otherwise, the advice only goes unused.
constexpr size_t LargePage = size_t{2} << 20;

}  // namespace

bool makeFrameMemory(FrameMemory& memory, size_t size) {
  freeFrameMemory(memory);
  if (size == 0) return true;
  // Rounded up to whole large pages and one more, so that a whole number of
  // aligned large pages holds the frame.
  const size_t rounded = (size + LargePage - 1) / LargePage * LargePage;
  const size_t mappingSize = rounded + LargePage;
  void* mapping = ::mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return false;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(mapping) + LargePage - 1) / LargePage * LargePage;
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(start), rounded, MADV_HUGEPAGE);  // advice only: small pages work too
#endif
  memory.bytes = reinterpret_cast<uint8_t*>(start);
  memory.size = size;
  memory.mapping = mapping;
  memory.mappingSize = mappingSize;
  return true;
}

void freeFrameMemory(FrameMemory& memory) {
  if (memory.mapping != nullptr) ::munmap(memory.mapping, memory.mappingSize);
  memory = FrameMemory{};
}
