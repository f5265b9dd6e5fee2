// Palette colors as the pixels of 24- and 32-bit TrueColor visuals, in every
// channel order and byte order a server may use; other visuals are refused.
#include <gtest/gtest.h>

#include <vector>

#include "x11/pixel_formats.h"

namespace {

struct FormatCase {
  const char* name;
  int depth;
  uint32_t red, green, blue;
  int bitsPerPixel;
  bool msbFirst;
  std::vector<uint8_t> pixelOf123456;  // the bytes of 0x123456 in an image row
  uint32_t white;                      // the pixel value of 0xFFFFFF
};

const FormatCase formatCases[] = {
    {"rgb24_in_32_lsb", 24, 0xFF0000, 0x00FF00, 0x0000FF, 32, false, {0x56, 0x34, 0x12, 0x00}, 0x00FFFFFF},
    {"rgb24_in_32_msb", 24, 0xFF0000, 0x00FF00, 0x0000FF, 32, true, {0x00, 0x12, 0x34, 0x56}, 0x00FFFFFF},
    {"bgr24_in_32_lsb", 24, 0x0000FF, 0x00FF00, 0xFF0000, 32, false, {0x12, 0x34, 0x56, 0x00}, 0x00FFFFFF},
    {"rgb24_packed_lsb", 24, 0xFF0000, 0x00FF00, 0x0000FF, 24, false, {0x56, 0x34, 0x12}, 0x00FFFFFF},
    {"rgb24_packed_msb", 24, 0xFF0000, 0x00FF00, 0x0000FF, 24, true, {0x12, 0x34, 0x56}, 0x00FFFFFF},
    {"argb32_lsb", 32, 0xFF0000, 0x00FF00, 0x0000FF, 32, false, {0x56, 0x34, 0x12, 0xFF}, 0xFFFFFFFF},
    {"argb32_msb", 32, 0xFF0000, 0x00FF00, 0x0000FF, 32, true, {0xFF, 0x12, 0x34, 0x56}, 0xFFFFFFFF},
    {"rgba32_lsb", 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 32, false, {0xFF, 0x56, 0x34, 0x12}, 0xFFFFFFFF},
};

TEST(PixelFormatsTest, ColorsBecomeTheVisualsPixels) {
  uint32_t palette[256] = {};
  palette[1] = 0x123456;
  palette[2] = 0xFFFFFF;
  palette[7] = 0xFF000000 | 0x123456;  // byte 3 of a color is not a channel
  for (const FormatCase& c : formatCases) {
    PixelFormat f;
    std::string why;
    ASSERT_TRUE(pixelFormatFor(TrueColorClass, c.depth, c.red, c.green, c.blue, c.bitsPerPixel, c.msbFirst, f, why))
        << c.name << ": " << why;
    EXPECT_EQ(pixelValue(f, 0xFFFFFF), c.white) << c.name;
    EXPECT_EQ(pixelValue(f, 0x000000), c.white & ~(c.red | c.green | c.blue)) << c.name;
    uint32_t pixels[256];
    buildPixelTable(f, palette, pixels);
    const uint8_t indices[4] = {1, 0, 7, 1};
    const size_t n = c.pixelOf123456.size();
    std::vector<uint8_t> row(4 * n + 1, 0xEE);
    convertRow(f, pixels, indices, 4, row.data());
    for (int x : {0, 2, 3}) {
      EXPECT_EQ(std::vector<uint8_t>(row.begin() + x * n, row.begin() + (x + 1) * n), c.pixelOf123456)
          << c.name << " pixel " << x;
    }
    EXPECT_EQ(row[4 * n], 0xEE) << c.name << ": written past the row";
  }
}

// A canvas row (the explorer's frame with its overlay) gives the pixels the
// palette's table gives for the same colors.
TEST(PixelFormatsTest, CanvasColorsBecomeTheVisualsPixels) {
  for (const FormatCase& c : formatCases) {
    PixelFormat f;
    std::string why;
    ASSERT_TRUE(pixelFormatFor(TrueColorClass, c.depth, c.red, c.green, c.blue, c.bitsPerPixel, c.msbFirst, f, why));
    const uint32_t rgb[4] = {0x123456, 0xFF123456, 0xFFFFFF, 0x123456};  // byte 3 is not a channel
    const size_t n = c.pixelOf123456.size();
    std::vector<uint8_t> row(4 * n + 1, 0xEE);
    convertRgbRow(f, rgb, 4, row.data());
    for (int x : {0, 1, 3}) {
      EXPECT_EQ(std::vector<uint8_t>(row.begin() + x * n, row.begin() + (x + 1) * n), c.pixelOf123456)
          << c.name << " pixel " << x;
    }
    uint32_t white = 0;
    for (size_t b = 0; b < n; ++b) white |= static_cast<uint32_t>(row[2 * n + b]) << (c.msbFirst ? 8 * (n - 1 - b) : 8 * b);
    EXPECT_EQ(white, c.white) << c.name;
    EXPECT_EQ(row[4 * n], 0xEE) << c.name << ": written past the row";
  }
}

TEST(PixelFormatsTest, ChannelsScaleToNarrowerMasks) {
  // A 32-bit visual whose blue has 6 bits and red 10 (masks within 32 bits).
  PixelFormat f;
  std::string why;
  ASSERT_TRUE(pixelFormatFor(TrueColorClass, 32, 0xFFC00000, 0x003FC000, 0x00003F00, 32, false, f, why)) << why;
  EXPECT_EQ(pixelValue(f, 0xFFFFFF) & 0xFFFFFF00u, 0xFFFFFF00u);
  EXPECT_EQ(pixelValue(f, 0x0000FF) & 0x00003F00u, 0x00003F00u);
  EXPECT_EQ(pixelValue(f, 0x000080) & 0x00003F00u, 32u << 8);   // 128/255 of 63, rounded
  EXPECT_EQ(pixelValue(f, 0x800000) & 0xFFC00000u, 514u << 22);  // 128/255 of 1023, rounded
}

TEST(PixelFormatsTest, OtherVisualsAreRefused) {
  const struct {
    const char* name;
    int visualClass, depth;
    uint32_t red, green, blue;
    int bitsPerPixel;
    const char* why;
  } cases[] = {
      {"pseudocolor8", 3, 8, 0, 0, 0, 8, "not 24- or 32-bit TrueColor"},
      {"directcolor24", 5, 24, 0xFF0000, 0xFF00, 0xFF, 32, "not 24- or 32-bit TrueColor"},
      {"truecolor16", TrueColorClass, 16, 0xF800, 0x07E0, 0x001F, 16, "not 24- or 32-bit TrueColor"},
      {"truecolor30", TrueColorClass, 30, 0x3FF00000, 0xFFC00, 0x3FF, 32, "not 24- or 32-bit TrueColor"},
      {"split_mask", TrueColorClass, 24, 0xF0F000, 0x000F00, 0x0000FF, 32, "three separate runs"},
      {"overlapping_masks", TrueColorClass, 24, 0xFF0000, 0xFFFF00, 0x0000FF, 32, "three separate runs"},
      {"empty_mask", TrueColorClass, 24, 0xFF0000, 0, 0x0000FF, 32, "three separate runs"},
      {"mask_past_depth", TrueColorClass, 24, 0xFF000000, 0xFF00, 0xFF, 32, "do not fit its depth"},
      {"sixteen_bit_images", TrueColorClass, 24, 0xFF0000, 0xFF00, 0xFF, 16, "16 bits a pixel"},
      {"packed_32_bit_depth", TrueColorClass, 32, 0xFF0000, 0xFF00, 0xFF, 24, "do not fit its depth"},
  };
  for (const auto& c : cases) {
    PixelFormat f;
    std::string why;
    EXPECT_FALSE(pixelFormatFor(c.visualClass, c.depth, c.red, c.green, c.blue, c.bitsPerPixel, false, f, why))
        << c.name;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
