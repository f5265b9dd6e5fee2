#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tools/bitmaps/bmp_file.h"
#include "tools/bitmaps/ico_file.h"
#include "tools/bitmaps/model_pictures.h"
#include "tools/bitmaps/rle8_decoder.h"

namespace {

uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t u16At(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

class ModelBitmap : public testing::TestWithParam<int> {};

// The file as a bitmap reader sees it: headers, colors, then the engine's frame.
TEST_P(ModelBitmap, FileDecodesToTheEngineFrame) {
  const ModelPicture& picture = modelPictures[GetParam()];
  ASSERT_EQ(picture.model, static_cast<uint32_t>(GetParam()));
  uint32_t colors[256];
  modelPictureColors(picture, colors);
  const std::vector<uint8_t> frame = renderModelPicture(picture);
  const std::vector<uint8_t> file = rle8BitmapFile(frame.data(), PictureSize, PictureSize, PictureSize, colors);

  ASSERT_GT(file.size(), BitmapHeadersSize);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(u32At(file, 2), file.size());
  EXPECT_EQ(u32At(file, 10), BitmapHeadersSize);
  EXPECT_EQ(u32At(file, 14), 40u);
  EXPECT_EQ(u32At(file, 18), PictureSize);
  EXPECT_EQ(u32At(file, 22), PictureSize);
  EXPECT_EQ(u16At(file, 26), 1u);
  EXPECT_EQ(u16At(file, 28), 8u);
  EXPECT_EQ(u32At(file, 30), 1u) << "BI_RLE8";
  EXPECT_EQ(u32At(file, 34), file.size() - BitmapHeadersSize);
  EXPECT_EQ(u32At(file, 46), 256u);
  for (int k = 0; k < 256; ++k) ASSERT_EQ(u32At(file, 54 + 4 * k), colors[k]) << "color " << k;
  EXPECT_EQ(colors[0], 0x000000u);
  EXPECT_EQ(colors[picture.it], 0xFFFFFFu);

  const std::vector<uint8_t> data(file.begin() + BitmapHeadersSize, file.end());
  const DecodedBitmap decoded = decodeRle8(data, PictureSize, PictureSize);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.pixels, frame);
}

// A picture of a set: bright structure on a dark surrounding, many counts between.
TEST_P(ModelBitmap, ShowsASetOnADarkSurrounding) {
  const ModelPicture& picture = modelPictures[GetParam()];
  const std::vector<uint8_t> frame = renderModelPicture(picture);
  const std::set<uint8_t> counts(frame.begin(), frame.end());
  EXPECT_GE(counts.size(), 10u);
  size_t bright = 0, dark = 0;
  for (uint8_t v : frame) {
    bright += v >= picture.it / 4;
    dark += v < picture.it / 16;
  }
  EXPECT_GT(bright, frame.size() / 10);
  EXPECT_LT(bright, frame.size() * 9 / 10);
  EXPECT_GT(dark, frame.size() / 10);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelBitmap, testing::Range(0, 8));

TEST(IconFile, HoldsEachSizeWithAMaskThatMatchesItsAlpha) {
  const std::vector<uint32_t> sizes = {48, 32, 16};
  const std::vector<IconImage> images = renderIconImages(sizes);
  const std::vector<uint8_t> file = iconFile(images);
  ASSERT_GE(file.size(), 6u + 16 * sizes.size());
  EXPECT_EQ(u16At(file, 0), 0u);
  EXPECT_EQ(u16At(file, 2), 1u);
  ASSERT_EQ(u16At(file, 4), sizes.size());

  size_t expectedOffset = 6 + 16 * sizes.size();
  for (size_t i = 0; i < sizes.size(); ++i) {
    const uint32_t n = sizes[i];
    const size_t entry = 6 + 16 * i;
    EXPECT_EQ(file[entry], n);
    EXPECT_EQ(file[entry + 1], n);
    EXPECT_EQ(u16At(file, entry + 6), 32u);
    const uint32_t length = u32At(file, entry + 8), offset = u32At(file, entry + 12);
    const uint32_t maskRow = ((n + 31) / 32) * 4;
    EXPECT_EQ(offset, expectedOffset);
    ASSERT_EQ(length, 40 + n * n * 4 + maskRow * n);
    ASSERT_LE(offset + length, file.size());
    EXPECT_EQ(u32At(file, offset + 4), n);
    EXPECT_EQ(u32At(file, offset + 8), 2 * n);
    EXPECT_EQ(u16At(file, offset + 14), 32u);

    const IconImage& image = images[i];
    for (uint32_t stored = 0; stored < n; ++stored)
      for (uint32_t x = 0; x < n; ++x) {
        const uint32_t pixel = image.pixels[(n - 1 - stored) * n + x];
        ASSERT_EQ(u32At(file, offset + 40 + 4 * (stored * n + x)), pixel);
        const uint8_t maskByte = file[offset + 40 + n * n * 4 + stored * maskRow + x / 8];
        const bool transparent = maskByte & (0x80 >> (x % 8));
        ASSERT_EQ(transparent, (pixel >> 24) == 0) << "size " << n << " at " << x << "," << stored;
      }
    // A disc: opaque in the middle, clear in the corners.
    EXPECT_EQ(image.pixels[(n / 2) * n + n / 2] >> 24, 255u);
    EXPECT_EQ(image.pixels[0] >> 24, 0u);
    expectedOffset += length;
  }
  EXPECT_EQ(expectedOffset, file.size());
}

}  // namespace
