#pragma once
// Hue, saturation and value of a 0x00RRGGBB color and back, for the color
// chooser's square and hue bar. The chooser keeps the RGB color itself, so
// nothing here needs to round-trip: these only place and read the pointer.
#include <cstdint>

struct Hsv {
  double hue;         // degrees, 0 <= hue < 360
  double saturation;  // 0..1
  double value;       // 0..1
};

Hsv hsvFromRgb(uint32_t rgb);
// Each channel rounded to the nearest of 0..255.
uint32_t rgbFromHsv(const Hsv& hsv);

inline uint32_t redOf(uint32_t c) { return (c >> 16) & 0xFF; }
inline uint32_t greenOf(uint32_t c) { return (c >> 8) & 0xFF; }
inline uint32_t blueOf(uint32_t c) { return c & 0xFF; }
inline uint32_t rgbOf(uint32_t r, uint32_t g, uint32_t b) { return (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF); }
