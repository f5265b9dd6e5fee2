// Frames shared among threads against the one-thread renderer, byte for byte:
// random sizes, models, limits and kernel paths for several thread counts, and
// frames assembled from bands of rows.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/model_info.h"
#include "engine/render_pool.h"
#include "engine/renderer.h"
#include "engine/view.h"
#include "core/saver_settings.h"
#include "tests/support/settings_engine.h"
#include "tests/engine/frame_helpers.h"

namespace {

enum class TestPath { Lanes, Scalar, PairOnly };

struct RandomFrame {
  uint32_t width, height, model, it, zoom;
  TestPath path;
  float cRe, cIm;
};

RandomFrame drawFrame(std::mt19937& random) {
  auto pick = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(random); };
  RandomFrame f{};
  // Mostly small frames, some wider than one strip or taller than many bands.
  const uint32_t shape = pick(0, 9);
  f.width = shape < 2 ? pick(1, 8) : shape < 8 ? pick(1, 300) : pick(1000, 2100);
  f.height = shape < 2 ? pick(1, 5) : shape < 8 ? pick(1, 200) : pick(1, 40);
  f.model = pick(0, ModelCount - 1);
  const uint32_t limits[] = {1, 2, 5, 32, 64, 255};
  f.it = limits[pick(0, 5)];
  f.zoom = pick(0, 120);
  f.path = static_cast<TestPath>(pick(0, 2));
  f.cRe = std::uniform_real_distribution<float>(-0.3f, 0.3f)(random);
  f.cIm = std::uniform_real_distribution<float>(-0.3f, 0.3f)(random);
  return f;
}

EngineState setUp(const RandomFrame& f) {
  settings = SaverSettings{};
  settings.model = f.model;
  settings.it = f.it;
  settings.zoom = f.zoom;
  EngineState e = setUpFromSettings(f.width, f.height, ViewShape::Classic,
                                    f.path == TestPath::Scalar ? KernelPath::Scalar : KernelPath::SinglePrecision);
  if (f.path == TestPath::PairOnly) e.kernels.lanes = nullptr;
  return e;
}

std::vector<uint8_t> singleThreadFrame(const EngineState& e, const RandomFrame& f) {
  const uint32_t pitch = pitchFor(f.width);
  std::vector<uint8_t> frame(static_cast<size_t>(pitch) * f.height, 0x5A);
  renderFrame(e, frame.data(), pitch, f.cRe, f.cIm);
  return frame;
}

std::string describe(const RandomFrame& f) {
  std::ostringstream s;
  s << f.width << "x" << f.height << " model " << f.model << " it " << f.it << " zoom " << f.zoom << " path "
    << int(f.path) << " c " << f.cRe << "," << f.cIm;
  return s.str();
}

uint32_t cores() {
  const uint32_t n = std::thread::hardware_concurrency();
  return n == 0 ? 4 : n;
}

class RenderPoolTest : public testing::Test {
 protected:
  void TearDown() override {
    settings = SaverSettings{};
  }
};

TEST_F(RenderPoolTest, RandomFramesEqualTheOneThreadFrame) {
  std::mt19937 random(20261224);
  for (uint32_t threads : {1u, 2u, 3u, 7u, cores()}) {
    RenderPool* pool = createRenderPool(threads);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(renderPoolThreads(*pool), threads);
    for (int n = 0; n < 60; ++n) {
      const RandomFrame f = drawFrame(random);
      const EngineState e = setUp(f);
      const std::vector<uint8_t> expected = singleThreadFrame(e, f);
      const uint32_t pitch = pitchFor(f.width);
      std::vector<uint8_t> actual(expected.size(), 0xA5);
      renderFramePooled(*pool, e, actual.data(), pitch, f.cRe, f.cIm);
      ASSERT_TRUE(sameFrame(expected, actual, pitch)) << threads << " threads, " << describe(f);
    }
    destroyRenderPool(pool);
  }
}

// A pool reused across frames of other sizes and c keeps no state of the last.
TEST_F(RenderPoolTest, ReusedPoolFollowsEveryFrame) {
  RenderPool* pool = createRenderPool(5);
  ASSERT_NE(pool, nullptr);
  const RandomFrame frames[] = {
      {640, 480, 3, 255, 40, TestPath::Lanes, 0.1f, 0.15f},
      {33, 7, 5, 32, 40, TestPath::Lanes, -0.2f, 0.05f},
      {640, 480, 3, 255, 40, TestPath::Lanes, -0.1f, 0.15f},
      {1027, 2, 7, 64, 10, TestPath::Scalar, 0.12f, -0.1f},
      {4, 1, 0, 5, 40, TestPath::PairOnly, 0.0f, 0.0f},
  };
  for (const RandomFrame& f : frames) {
    const EngineState e = setUp(f);
    const std::vector<uint8_t> expected = singleThreadFrame(e, f);
    std::vector<uint8_t> actual(expected.size(), 0xA5);
    renderFramePooled(*pool, e, actual.data(), pitchFor(f.width), f.cRe, f.cIm);
    EXPECT_TRUE(sameFrame(expected, actual, pitchFor(f.width))) << describe(f);
  }
  destroyRenderPool(pool);
}

// A frame drawn a band of rows at a time into a small buffer, as the picture
// tool streams large frames, is the whole frame.
TEST_F(RenderPoolTest, BandsOfRowsMakeTheWholeFrame) {
  RenderPool* pool = createRenderPool(3);
  ASSERT_NE(pool, nullptr);
  const RandomFrame frames[] = {
      {300, 101, 3, 255, 40, TestPath::Lanes, 0.1f, 0.15f},
      {300, 100, 6, 64, 30, TestPath::Lanes, -0.05f, 0.2f},
      {77, 9, 1, 32, 40, TestPath::Scalar, 0.1f, 0.1f},
      {1100, 2, 4, 32, 40, TestPath::Lanes, 0.1f, 0.15f},
      {20, 1, 2, 32, 40, TestPath::Lanes, 0.1f, 0.15f},
  };
  for (const RandomFrame& f : frames) {
    for (uint32_t band : {2u, 4u, 16u, 64u}) {
      const EngineState e = setUp(f);
      const std::vector<uint8_t> expected = singleThreadFrame(e, f);
      const uint32_t pitch = pitchFor(f.width);
      std::vector<uint8_t> assembled(expected.size(), 0xA5);
      std::vector<uint8_t> window(static_cast<size_t>(pitch) * (band + 1) + 64, 0x33);
      for (uint32_t first = 0; first < f.height; first += band) {
        const uint32_t rows = frameBandRows(f.height, first, band);
        ASSERT_LE(rows, band + 1);
        renderRowsPooled(*pool, e, window.data(), pitch, f.cRe, f.cIm, first, rows);
        const uint32_t keep = f.height - first < band ? f.height - first : band;
        std::copy(window.begin(), window.begin() + static_cast<ptrdiff_t>(keep) * pitch,
                  assembled.begin() + static_cast<ptrdiff_t>(first) * pitch);
      }
      EXPECT_TRUE(sameFrame(expected, assembled, pitch)) << describe(f) << " bands of " << band;
      // Nothing past the rows of the window is written.
      for (size_t i = static_cast<size_t>(pitch) * (band + 1); i < window.size(); ++i) ASSERT_EQ(window[i], 0x33);
    }
  }
  destroyRenderPool(pool);
}

}  // namespace
