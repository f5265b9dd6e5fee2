#pragma once
// A broken promise ends the run like a sanitizer report, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

inline void check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", promise);
  std::abort();
}
