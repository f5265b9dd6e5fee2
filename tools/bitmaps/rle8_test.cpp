#include "tools/bitmaps/rle8.h"

#include <gtest/gtest.h>

#include <functional>

#include "tools/bitmaps/rle8_decoder.h"

namespace {

struct RowCase {
  const char* name;
  uint32_t width;
  std::function<uint8_t(uint32_t)> pixel;
  size_t maxEncodedRowBytes;  // encoded size of one row, end-of-line excluded
};

class Rle8Row : public testing::TestWithParam<RowCase> {};

// Three rows that differ from each other, so a swapped row order shows.
std::vector<uint8_t> picture(const RowCase& c, uint32_t height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * height);
  for (uint32_t r = 0; r < height; ++r)
    for (uint32_t x = 0; x < c.width; ++x) pixels[r * c.width + x] = static_cast<uint8_t>(c.pixel(x) + 40 * r);
  return pixels;
}

TEST_P(Rle8Row, DecodesBackToThePixels) {
  const RowCase& c = GetParam();
  const uint32_t height = 3;
  const std::vector<uint8_t> pixels = picture(c, height);
  const std::vector<uint8_t> encoded = encodeRle8(pixels.data(), c.width, height, c.width);
  const DecodedBitmap decoded = decodeRle8(encoded, c.width, height);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.pixels, pixels);
  // Three rows, two end-of-line markers and one end-of-bitmap.
  EXPECT_LE(encoded.size(), 3 * c.maxEncodedRowBytes + 6);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Rle8Row,
    testing::Values(
        RowCase{"OneRun", 100, [](uint32_t) { return uint8_t{7}; }, 2},
        RowCase{"RunLongerThan255", 600, [](uint32_t) { return uint8_t{9}; }, 6},
        RowCase{"EvenLiteral", 100, [](uint32_t x) { return static_cast<uint8_t>(x % 2); }, 2 + 100},
        RowCase{"OddLiteralIsPadded", 5, [](uint32_t x) { return static_cast<uint8_t>(x * 3); }, 2 + 6},
        RowCase{"LiteralLongerThan255", 600, [](uint32_t x) { return static_cast<uint8_t>(x % 251); },
                3 * 2 + 600 + 2},
        RowCase{"OneByteBeforeARun", 9, [](uint32_t x) { return static_cast<uint8_t>(x == 0 ? 1 : 2); }, 4},
        RowCase{"TwoBytesBeforeARun", 10, [](uint32_t x) { return static_cast<uint8_t>(x < 2 ? x + 1 : 5); }, 6},
        RowCase{"PairsOfEqualBytes", 20, [](uint32_t x) { return static_cast<uint8_t>(x / 2); }, 2 + 20},
        RowCase{"RunThenOneByte", 8, [](uint32_t x) { return static_cast<uint8_t>(x < 7 ? 3 : 4); }, 4},
        RowCase{"SinglePixel", 1, [](uint32_t) { return uint8_t{200}; }, 2},
        RowCase{"ZeroBytes", 12, [](uint32_t x) { return static_cast<uint8_t>(x < 6 ? 0 : x); }, 2 + 2 + 6}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST(Rle8, ReadsRowsAtThePitchAndSkipsTheRest) {
  const uint32_t width = 6, height = 2, pitch = 8;
  const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 99, 99, 7, 7, 7, 8, 8, 8, 99, 99};
  const DecodedBitmap decoded = decodeRle8(encodeRle8(pixels, width, height, pitch), width, height);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 7, 7, 8, 8, 8}));
}

TEST(Rle8, StoresTheBottomRowFirst) {
  const uint8_t pixels[] = {1, 1, 1, 1, 2, 2, 2, 2};  // top row of ones
  const std::vector<uint8_t> encoded = encodeRle8(pixels, 4, 2, 4);
  EXPECT_EQ(encoded, (std::vector<uint8_t>{4, 2, 0, 0, 4, 1, 0, 1}));
}

}  // namespace
