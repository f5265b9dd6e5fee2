// Buffer sizes in physical pixels: integer scales multiply, fractional scales
// (n/120) round halfway away from zero as fractional-scale-v1 says, and a
// surface on several outputs takes the largest integer scale.
#include <gtest/gtest.h>

#include "wayland/surface_scale.h"

namespace {

TEST(SurfaceScaleTest, IntegerScales) {
  EXPECT_EQ(integerScaledSize({640, 480}, 1), (PixelSize{640, 480}));
  EXPECT_EQ(integerScaledSize({320, 240}, 2), (PixelSize{640, 480}));
  EXPECT_EQ(integerScaledSize({100, 75}, 3), (PixelSize{300, 225}));
  EXPECT_EQ(integerScaledSize({100, 75}, 0), (PixelSize{100, 75}));
}

TEST(SurfaceScaleTest, FractionalScalesRoundHalfAway) {
  const struct {
    PixelSize logical;
    uint32_t scale120;
    PixelSize physical;
  } cases[] = {
      {{800, 600}, 120, {800, 600}},     // 1
      {{800, 600}, 150, {1000, 750}},    // 1.25
      {{1001, 667}, 180, {1502, 1001}},  // 1.5: 1501.5 and 1000.5 round up
      {{1, 1}, 180, {2, 2}},
      {{1280, 720}, 240, {2560, 1440}},  // 2
      {{1707, 960}, 270, {3841, 2160}},  // 2.25: 3840.75
      {{0, 0}, 180, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fractionalScaledSize(c.logical, c.scale120), c.physical)
        << c.logical.width << "x" << c.logical.height << " at " << c.scale120 << "/120";
  }
}

TEST(SurfaceScaleTest, LargestOutputScaleWins) {
  EXPECT_EQ(integerScaleOn({}, 2), 2);
  EXPECT_EQ(integerScaleOn({}, 0), 1);
  EXPECT_EQ(integerScaleOn({1}, 2), 1);
  EXPECT_EQ(integerScaleOn({1, 3, 2}, 1), 3);
}

}  // namespace
