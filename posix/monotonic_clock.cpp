#include "posix/monotonic_clock.h"

#include <ctime>

uint64_t monotonicUs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

uint32_t millisecondClock() { return static_cast<uint32_t>(monotonicUs() / 1000u); }
