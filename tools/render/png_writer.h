#pragma once
// An 8-bit palette PNG of a frame buffer.
#include <cstdint>
#include <cstdio>

// pixels: height rows of `pitch` bytes, the first `width` of each shown;
// palette: 256 colors 0x00RRGGBB. False when writing fails.
bool writePalettePng(std::FILE* out, const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch,
                     const uint32_t* palette);
