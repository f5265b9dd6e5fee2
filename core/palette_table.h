#pragma once
// The 256 colors behind the 8-bit frames of both modes. Platform-free.
#include <cstdint>

#include "gradient/gradient.h"

constexpr int PaletteSize = 256;

// table[0..it] from the gradient evaluated for n = it (0x00RRGGBB), every entry
// above it black. An `it` above 255 takes all 256 entries from a table for 255.
void buildPaletteTable(uint32_t table[PaletteSize], uint32_t it, const Gradient& gradient);
