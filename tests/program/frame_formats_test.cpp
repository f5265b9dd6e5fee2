// The color tables of both modes as the platform receives them.
#include <gtest/gtest.h>

#include "windows/full_screen_display.h"
#include "core/palette_table.h"
#include "windows/preview_render.h"

namespace {

Gradient redToBlue() {
  Gradient g = defaultGradient();
  g.startColor = 0xFF0000;
  g.endColor = 0x0000FF;
  g.stopCount = 1;
  g.stops[0] = GradientStop{0x00FF00, 0.5f};
  return g;
}

TEST(FullScreenPalette, EntriesHoldRedGreenBlueInThatOrderThenBlack) {
  const Gradient g = redToBlue();
  uint32_t table[PaletteSize];
  buildPaletteTable(table, 40, g);
  PALETTEENTRY entries[256];
  fillPaletteEntries(entries, table);
  EXPECT_EQ(entries[0].peRed, 0xFF);
  EXPECT_EQ(entries[0].peBlue, 0x00);
  EXPECT_EQ(entries[40].peRed, 0x00);
  EXPECT_EQ(entries[40].peBlue, 0xFF);
  for (int k = 0; k < 256; ++k) {
    ASSERT_EQ(entries[k].peRed, (table[k] >> 16) & 0xFF) << k;
    ASSERT_EQ(entries[k].peGreen, (table[k] >> 8) & 0xFF) << k;
    ASSERT_EQ(entries[k].peBlue, table[k] & 0xFF) << k;
    ASSERT_EQ(entries[k].peFlags, 0) << k;
    if (k > 40) {
      ASSERT_EQ(table[k], 0u) << k;
    }
  }
}

TEST(PreviewBitmap, ColorTableHoldsTheSystemColorsUnchanged) {
  const Gradient g = redToBlue();
  uint32_t table[PaletteSize];
  buildPaletteTable(table, 32, g);
  PreviewBitmapInfo info;
  fillPreviewBitmapInfo(info, 10, 10, table);
  EXPECT_EQ(info.colors[0].rgbRed, 0xFF);
  EXPECT_EQ(info.colors[32].rgbBlue, 0xFF);
  for (int k = 0; k < 256; ++k) {
    uint32_t asStored;
    memcpy(&asStored, &info.colors[k], 4);
    ASSERT_EQ(asStored, table[k]) << k;
  }
}

struct HeaderCase {
  uint32_t width, height, stride;
};

class PreviewHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(PreviewHeader, DescribesABottomUp8BitBitmapWithRowsOfFourByteMultiples) {
  const HeaderCase& c = GetParam();
  uint32_t table[PaletteSize];
  buildPaletteTable(table, 32, defaultGradient());
  PreviewBitmapInfo info;
  fillPreviewBitmapInfo(info, c.width, c.height, table);
  EXPECT_EQ(info.header.biSize, 40u);
  EXPECT_EQ(info.header.biWidth, static_cast<LONG>(c.width));
  EXPECT_EQ(info.header.biHeight, static_cast<LONG>(c.height)) << "positive: bottom-up";
  EXPECT_EQ(info.header.biPlanes, 1);
  EXPECT_EQ(info.header.biBitCount, 8);
  EXPECT_EQ(info.header.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(info.header.biSizeImage, 0u);
  EXPECT_EQ(info.header.biClrUsed, 256u);
  EXPECT_EQ(info.header.biClrImportant, 0u);
  EXPECT_EQ(previewRowStride(c.width), c.stride);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewHeader,
                         testing::Values(HeaderCase{152, 112, 152}, HeaderCase{101, 57, 104}, HeaderCase{1, 1, 4},
                                         HeaderCase{6, 3, 8}, HeaderCase{0, 0, 0}));

}  // namespace
