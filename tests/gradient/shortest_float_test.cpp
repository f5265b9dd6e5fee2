// The shortest form the browser build writes gradient positions in is
// to_chars's, float for float: every power of two (where a float's interval
// is lopsided), a sweep through 0..1, the smallest positions, and values
// whose shortest form takes an exponent.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "gradient/shortest_float.h"

namespace {

std::string toChars(float value) {
  char buffer[64];
  const auto [end, fault] = std::to_chars(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(fault, std::errc());
  return std::string(buffer, end);
}

float fromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

TEST(ShortestFloat, AsToCharsWritesIt) {
  const float cases[] = {0.0f, -0.0f, 1.0f, 0.5f, 0.1f, 0.066f, 0.998f, 1e-4f, 1.5e-4f, 0.00012f, 0.001f,
                         1e-5f, 3.0517578e-05f, 0.3f, 0.999999940f, 1e-45f, 1.17549435e-38f, 123456.0f,
                         1e10f, 3.4028235e38f, -0.25f, 100.0f, 1e7f, 12345678.0f};
  for (float f : cases) EXPECT_EQ(shortestFloatText(f), toChars(f)) << toChars(f);
}

TEST(ShortestFloat, EveryPowerOfTwo) {
  for (int e = -149; e <= 127; ++e) {
    const float f = std::ldexp(1.0f, e);
    ASSERT_EQ(shortestFloatText(f), toChars(f)) << "2^" << e;
  }
}

TEST(ShortestFloat, PositionsFromZeroToOne) {
  // Every float of 0..1 is some bit pattern up to 1.0f's; a prime step visits
  // every exponent and many mantissas.
  for (uint32_t bits = 0; bits <= 0x3F800000u; bits += 1009) {
    const float f = fromBits(bits);
    ASSERT_EQ(shortestFloatText(f), toChars(f)) << "bits 0x" << std::hex << bits;
  }
  // The positions a 510-pixel strip gives, and the smallest ones.
  for (int x = 0; x <= 1000; ++x) {
    const float f = static_cast<float>(x * static_cast<double>(0.002f));
    ASSERT_EQ(shortestFloatText(f), toChars(f)) << x;
  }
  for (uint32_t bits = 1; bits < 4096; ++bits) ASSERT_EQ(shortestFloatText(fromBits(bits)), toChars(fromBits(bits)));
}

}  // namespace
