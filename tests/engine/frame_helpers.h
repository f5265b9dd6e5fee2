#pragma once
// Frame buffers for renderer tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline uint32_t pitchFor(uint32_t width) { return (width + 3) / 4 * 4; }

// The first differing byte of two frames of `height` rows, as a failure.
inline testing::AssertionResult sameFrame(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                                          uint32_t pitch) {
  if (expected.size() != actual.size()) return testing::AssertionFailure() << "sizes differ";
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != actual[i]) {
      return testing::AssertionFailure() << "row " << i / pitch << " column " << i % pitch << ": expected "
                                         << int(expected[i]) << ", got " << int(actual[i]);
    }
  }
  return testing::AssertionSuccess();
}
