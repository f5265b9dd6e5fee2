#pragma once
// The constant table of the eight fractal models, held as parallel arrays.
#include <cstdint>

constexpr uint32_t ModelCount = 8;

extern const uint8_t modelPixelToZ[ModelCount];  // 1: pixel is z(0), c animates
extern const uint32_t modelFamilyId[ModelCount]; // 1: adds c, 9: adds c*z(n-2)
extern const uint32_t modelPower[ModelCount];    // exponent of z(n)

struct ModelInfo {
  uint8_t pixelToZ;
  uint32_t familyId;
  uint32_t power;
};

// Row m of the table; m outside 0..7 gives row 0.
ModelInfo modelInfo(uint32_t m);
