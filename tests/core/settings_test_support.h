#pragma once
// Settings records for the store tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/saver_settings.h"
#include "tests/core/gradient_test_support.h"

inline std::vector<uint8_t> bytesOf(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + size);
}

// What a load of an empty store gives.
inline SaverSettings loadedDefaults() {
  SaverSettings s;
  for (uint32_t& c : s.ccols) c = 0x00FFFFFF;
  return s;
}

// A record far from the defaults in every field, stop slots included.
inline SaverSettings sampleSettings() {
  SaverSettings s;
  s.res = 7;
  s.it = 255;
  s.s_re = 999;
  s.s_im = 0x1234;
  s.a_re = 100;
  s.a_im = 0;
  s.model = 6;
  s.trip = 1;
  s.zoom = 100;
  s.cols1 = makeGradient(0x123456, 0x654321, Sinusoidal, {{0xFF0000, 0.25f}, {0x00FF00, 0.5f}, {0x0000FF, 0.75f}});
  for (int j = 3; j < 256; ++j) s.cols1.stops[j] = GradientStop{static_cast<uint32_t>(j) * 0x010101, j / 256.0f};
  for (int k = 0; k < 16; ++k) s.ccols[k] = 0x00010203u * static_cast<uint32_t>(k + 1);
  return s;
}

// Garbage in every field, to show that a load starts from the defaults.
inline SaverSettings dirtySettings() {
  SaverSettings s;
  std::memset(static_cast<void*>(&s), 0x5A, sizeof s);
  return s;
}

inline void expectSameSettings(const SaverSettings& actual, const SaverSettings& expected, const std::string& where) {
  EXPECT_EQ(actual.res, expected.res) << where;
  EXPECT_EQ(actual.it, expected.it) << where;
  EXPECT_EQ(actual.s_re, expected.s_re) << where;
  EXPECT_EQ(actual.s_im, expected.s_im) << where;
  EXPECT_EQ(actual.a_re, expected.a_re) << where;
  EXPECT_EQ(actual.a_im, expected.a_im) << where;
  EXPECT_EQ(actual.model, expected.model) << where;
  EXPECT_EQ(actual.trip, expected.trip) << where;
  EXPECT_EQ(actual.zoom, expected.zoom) << where;
  EXPECT_EQ(bytesOf(&actual.cols1, sizeof actual.cols1), bytesOf(&expected.cols1, sizeof expected.cols1))
      << where << ": cols1";
  EXPECT_EQ(bytesOf(actual.ccols, sizeof actual.ccols), bytesOf(expected.ccols, sizeof expected.ccols))
      << where << ": ccols";
}
