#pragma once
// The settings record (each program keeps its own and passes it on) and the
// full-screen sizes.
// Platform-free: built natively and for Windows.
#include <cstdint>

#include "gradient/gradient.h"

struct SaverSettings {
  uint32_t res = 1;     // row of ResolutionTable, or DesktopResolution
  uint32_t it = 32;     // iteration limit
  uint32_t s_re = 50;   // speed of c.re, 0.00001 rad/ms
  uint32_t s_im = 70;   // speed of c.im
  uint32_t a_re = 20;   // amplitude of c.re, hundredths
  uint32_t a_im = 20;   // amplitude of c.im
  uint32_t model = 3;   // fractal model 0..7
  uint8_t trip = 0;     // nonzero: two back buffers
  uint32_t zoom = 40;   // zoom slider position
  Gradient cols1 = defaultGradient();
  uint32_t ccols[16] = {};  // custom colors of the color chooser, 0x00BBGGRR
};

struct Resolution {
  uint32_t width;
  uint32_t height;
};

constexpr int ResolutionCount = 8;
extern const Resolution ResolutionTable[ResolutionCount];

// `res` past the table: every monitor at its own desktop resolution, no mode change.
constexpr uint32_t DesktopResolution = 8;
