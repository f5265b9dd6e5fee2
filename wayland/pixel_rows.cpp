#include "wayland/pixel_rows.h"

void buildXrgbTable(const uint32_t palette[256], uint32_t pixels[256]) {
  for (int k = 0; k < 256; ++k) pixels[k] = 0xFF000000u | (palette[k] & 0x00FFFFFFu);
}

void convertRowToXrgb(const uint32_t pixels[256], const uint8_t* indices, uint32_t width, uint32_t* out) {
  for (uint32_t x = 0; x < width; ++x) out[x] = pixels[indices[x]];
}
