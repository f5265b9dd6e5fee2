// Index rows through the palette into the bytes wl_shm's XRGB8888 means: blue,
// green, red, then an opaque alpha, in every pixel.
#include <gtest/gtest.h>

#include <cstring>

#include "wayland/pixel_rows.h"

namespace {

TEST(PixelRowsTest, RowBecomesXrgbBytes) {
  uint32_t palette[256] = {};
  palette[0] = 0x000000;
  palette[1] = 0x123456;
  palette[7] = 0xFFEEDD;
  palette[255] = 0xAB010203;  // bits above the color are not copied
  uint32_t pixels[256];
  buildXrgbTable(palette, pixels);
  const uint8_t indices[5] = {1, 0, 7, 255, 1};
  uint32_t out[6] = {0, 0, 0, 0, 0, 0xDEADBEEF};
  convertRowToXrgb(pixels, indices, 5, out);
  uint8_t bytes[sizeof out];
  std::memcpy(bytes, out, sizeof out);
  const uint8_t expected[20] = {0x56, 0x34, 0x12, 0xFF, 0, 0, 0, 0xFF, 0xDD, 0xEE, 0xFF, 0xFF,
                                0x03, 0x02, 0x01, 0xFF, 0x56, 0x34, 0x12, 0xFF};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
  EXPECT_EQ(out[5], 0xDEADBEEFu) << "wrote past the row";
}

}  // namespace
