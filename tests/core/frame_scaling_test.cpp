// Whole-number scaling of a classic frame onto a larger screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/frame_scaling.h"

namespace {

struct PlacementCase {
  uint32_t frameW, frameH, areaW, areaH;
  uint32_t factor;
  int32_t left, top;
};

TEST(FrameScaling, LargestWholeFactorCentred) {
  const PlacementCase cases[] = {
      {320, 240, 1920, 1080, 4, 320, 60},  // 1280x960
      {320, 200, 1920, 1080, 5, 160, 40},  // 1600x1000
      {640, 480, 1920, 1080, 2, 320, 60},
      {1024, 768, 1920, 1080, 1, 448, 156},
      {320, 240, 1280, 1024, 4, 0, 32},    // the width decides
      {400, 300, 1280, 1024, 3, 40, 62},
      {512, 384, 2560, 1440, 3, 512, 144},
      {640, 400, 800, 600, 1, 80, 100},
      {320, 240, 320, 240, 1, 0, 0},
      // A screen smaller than the frame: factor 1, the frame's middle shows.
      {1024, 768, 800, 600, 1, -112, -84},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH << " on " << c.areaW << "x" << c.areaH);
    const ScaledPlacement p = placeScaledFrame(c.frameW, c.frameH, c.areaW, c.areaH);
    EXPECT_EQ(p.factor, c.factor);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top, c.top);
    EXPECT_EQ(p.width, c.frameW * c.factor);
    EXPECT_EQ(p.height, c.frameH * c.factor);
  }
}

// Every source pixel is exactly a k x k block, nothing written past the
// scaled rows or between the row's end and the pitch.
TEST(FrameScaling, EveryPixelIsABlock) {
  constexpr uint32_t W = 5, H = 3, FromPitch = 8;
  std::vector<uint8_t> from(FromPitch * H);
  for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(17 * i + 3);
  for (uint32_t k : {1u, 2u, 3u, 7u}) {
    const uint32_t toPitch = W * k + 5;
    std::vector<uint8_t> to(toPitch * (H * k + 1), 0xEE);
    scaleFrameNearest(from.data(), FromPitch, W, H, k, to.data(), toPitch);
    for (uint32_t y = 0; y < H * k + 1; ++y) {
      for (uint32_t x = 0; x < toPitch; ++x) {
        const uint8_t got = to[y * toPitch + x];
        if (y < H * k && x < W * k) {
          ASSERT_EQ(got, from[(y / k) * FromPitch + x / k]) << "k " << k << " at " << x << "," << y;
        } else {
          ASSERT_EQ(got, 0xEE) << "k " << k << " wrote outside at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
