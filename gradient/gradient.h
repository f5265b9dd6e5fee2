#pragma once
// The color gradient record (2060 bytes, stored byte for byte) and its
// evaluation into color tables. Colors are 0x00RRGGBB unless a name says otherwise.
#include <cstdint>

enum Interpolation : uint16_t { Linear = 0, Sinusoidal = 1 };

struct GradientStop {
  uint32_t color;  // 0x00RRGGBB
  float position;  // 0.0 .. 1.0
};

struct Gradient {
  uint16_t stopCount;      // used stops, 0..256 in a sound record
  uint16_t interpolation;  // low byte 1: sinusoidal, anything else: linear
  uint32_t startColor;     // color at position 0
  uint32_t endColor;       // color at position 1
  GradientStop stops[256];
};
static_assert(sizeof(GradientStop) == 8);
static_assert(sizeof(Gradient) == 2060);

constexpr int MaxGradientStops = 256;

// Black to white, no stops, linear.
Gradient defaultGradient();

// The color at fraction t of the way from `from` to `to`.
uint32_t blendColors(uint32_t from, uint32_t to, float t, uint16_t interpolation);

// Writes table[0..n] (n + 1 colors); table[0] is the start color and table[n]
// the end color. Never reads past stop 256 nor writes past index n, whatever
// the record holds.
void buildColorTable(uint32_t* table, int16_t n, const Gradient& gradient);

// 0x00RRGGBB <-> 0x00BBGGRR (COLORREF, PALETTEENTRY); byte 3 is dropped.
uint32_t swapRedBlue(uint32_t c);
