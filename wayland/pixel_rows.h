#pragma once
// Palette-index rows into wl_shm pixels: XRGB8888, one 32-bit word per pixel
// in the machine's byte order (what wl_shm means by it), alpha 0xFF so that an
// ARGB reading of the same bytes is opaque too.
#include <cstdint>

// palette: 256 colors 0x00RRGGBB.
void buildXrgbTable(const uint32_t palette[256], uint32_t pixels[256]);

void convertRowToXrgb(const uint32_t pixels[256], const uint8_t* indices, uint32_t width, uint32_t* out);
