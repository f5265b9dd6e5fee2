#include "gradient/gradient.h"

#include <cmath>
#include <cstddef>
#include <numbers>

// The record is stored byte for byte; these offsets are its stored layout.
static_assert(offsetof(Gradient, stopCount) == 0);
static_assert(offsetof(Gradient, interpolation) == 2);
static_assert(offsetof(Gradient, startColor) == 4);
static_assert(offsetof(Gradient, endColor) == 8);
static_assert(offsetof(Gradient, stops) == 12);
static_assert(offsetof(GradientStop, position) == 4);

namespace {

// Rounds to the nearest integer, ties to even, whatever the rounding mode of
// the floating-point unit, and keeps the low 8 bits. Values that no 32-bit
// integer can hold (and NaN) give 0, so a wild t never reaches an undefined
// conversion.
uint32_t lowByteOfRounded(double v) {
  if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
  double whole = std::floor(v);
  const double fraction = v - whole;  // exact: |v| < 2^31
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<uint32_t>(static_cast<int64_t>(whole)) & 0xFF;
}

}  // namespace

Gradient defaultGradient() {
  Gradient g{};
  g.stopCount = 0;
  g.interpolation = Linear;
  g.startColor = 0x000000;
  g.endColor = 0xFFFFFF;
  return g;
}

uint32_t blendColors(uint32_t from, uint32_t to, float t, uint16_t interpolation) {
  if ((interpolation & 0xFF) == Sinusoidal) {
    t = static_cast<float>((1.0 - std::cos(std::numbers::pi * static_cast<double>(t))) * 0.5);
  }
  const double weight = t;
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double a = static_cast<double>((from >> shift) & 0xFF);
    const double b = static_cast<double>((to >> shift) & 0xFF);
    // This exact form decides the ties; (1 - t) * a + t * b rounds differently.
    result |= lowByteOfRounded(a + (b - a) * weight) << shift;
  }
  return result;
}

uint32_t swapRedBlue(uint32_t c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
