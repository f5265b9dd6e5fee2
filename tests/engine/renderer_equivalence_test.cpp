// The batched renderer against the plain one, byte for byte, with the real
// kernels of every model on both kernel paths.
#include <gtest/gtest.h>

#include <vector>

#include "engine/model_info.h"
#include "engine/renderer.h"
#include "tests/support/reference_renderer.h"
#include "engine/view.h"
#include "core/saver_settings.h"
#include "tests/support/settings_engine.h"
#include "tests/engine/frame_helpers.h"

namespace {

struct FrameCase {
  uint32_t width, height;
  uint32_t zoom;
  uint32_t it;
  float cRe, cIm;
};

const FrameCase frameCases[] = {
    {1, 1, 40, 32, 0.1f, 0.15f},
    {3, 5, 0, 32, -0.2f, 0.05f},
    {4, 2, 40, 5, 0.1f, 0.15f},
    {5, 7, 40, 255, 0.19f, -0.2f},
    {17, 9, 40, 2, 0.0f, 0.0f},
    {33, 2, 100, 32, -0.1f, 0.12f},
    {6, 1, 40, 1, 0.1f, 0.15f},
    {13, 4, 20, 255, 0.05f, -0.18f},
    {30, 23, 40, 32, 0.18f, 0.11f},
    {64, 48, 60, 255, -0.15f, 0.2f},
    // Wider than one strip of the batched renderer.
    {2053, 3, 40, 32, 0.1f, 0.15f},
    {1030, 6, 30, 64, -0.07f, 0.16f},
    // Limit 0: up to 65535 steps per point, so only small frames.
    {3, 5, 40, 0, 0.1f, 0.15f},
    {5, 4, 0, 0, 0.3f, -0.1f},
    {1, 1, 100, 0, 0.0f, 0.0f},
};

const FrameCase fullFrames[] = {
    {320, 240, 40, 32, 0.1f, 0.15f},
    {320, 240, 40, 255, -0.18f, 0.08f},
    {320, 200, 100, 255, 0.1f, 0.15f},
};

enum class TestPath { Lanes, Scalar, PairOnly };

const char* nameOf(TestPath p) {
  switch (p) {
    case TestPath::Lanes: return "lanes";
    case TestPath::Scalar: return "scalar";
    case TestPath::PairOnly: return "pair";
  }
  return "";
}

EngineState setUp(const FrameCase& c, uint32_t model, TestPath path) {
  settings.zoom = c.zoom;
  settings.it = c.it;
  settings.model = model;
  EngineState e = setUpFromSettings(c.width, c.height, ViewShape::Classic,
                                    path == TestPath::Scalar ? KernelPath::Scalar : KernelPath::SinglePrecision);
  if (path == TestPath::PairOnly) e.kernels.lanes = nullptr;
  return e;
}

void expectSameAsSequential(const FrameCase& c, uint32_t model, TestPath path, uint8_t pixelToZ) {
  SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " zoom " << c.zoom << " it " << c.it << " c "
                                  << c.cRe << "," << c.cIm << " model " << model << ", " << nameOf(path)
                                  << ", pixelToZ " << int(pixelToZ));
  EngineState e = setUp(c, model, path);
  e.pixelToZ = pixelToZ;
  const uint32_t pitch = pitchFor(c.width);
  std::vector<uint8_t> expected(pitch * c.height, 0x5A);
  std::vector<uint8_t> actual(pitch * c.height, 0xA5);
  renderFrameSequential(e, expected.data(), pitch, c.cRe, c.cIm, e.kernels.pair);
  renderFrame(e, actual.data(), pitch, c.cRe, c.cIm);
  EXPECT_TRUE(sameFrame(expected, actual, pitch));
}

class RendererEquivalenceTest : public testing::Test {
 protected:
  void SetUp() override { settings = SaverSettings{}; }
  void TearDown() override {
    settings = SaverSettings{};
  }
};

TEST_F(RendererEquivalenceTest, SmallAndOddFrames) {
  for (const FrameCase& c : frameCases) {
    for (uint32_t model = 0; model < ModelCount; ++model) {
      for (TestPath path : {TestPath::Lanes, TestPath::Scalar, TestPath::PairOnly}) {
        for (uint8_t pixelToZ : {1, 0}) expectSameAsSequential(c, model, path, pixelToZ);
      }
    }
  }
}

TEST_F(RendererEquivalenceTest, FullFrames) {
  for (const FrameCase& c : fullFrames) {
    for (uint32_t model = 0; model < ModelCount; ++model) {
      expectSameAsSequential(c, model, TestPath::Lanes, 1);
      expectSameAsSequential(c, model, TestPath::Scalar, 1);
    }
  }
  expectSameAsSequential(fullFrames[0], 3, TestPath::Lanes, 0);
  expectSameAsSequential(fullFrames[0], 3, TestPath::Scalar, 0);
}

// Frames along the animation, the way a render thread draws them.
TEST_F(RendererEquivalenceTest, FramesAlongThePath) {
  for (TestPath path : {TestPath::Lanes, TestPath::Scalar}) {
    settings.model = 3;
    const EngineState e = setUp(FrameCase{160, 120, 40, 32, 0, 0}, 3, path);
    ParameterPath p = e.path;
    seedParameterPath(p, 12345);
    std::vector<uint8_t> expected(160 * 120);
    std::vector<uint8_t> actual(160 * 120);
    for (uint32_t frame = 0; frame < 40; ++frame) {
      const JuliaParameter c = parameterAt(p, frame * 1000 / 60 * 7);
      renderFrameSequential(e, expected.data(), 160, c.re, c.im, e.kernels.pair);
      renderFrame(e, actual.data(), 160, c.re, c.im);
      ASSERT_TRUE(sameFrame(expected, actual, 160)) << nameOf(path) << " frame " << frame;
    }
  }
}

// The two kernel paths give the same picture except where rounding decides.
TEST_F(RendererEquivalenceTest, PathsDifferOnlyByRounding) {
  const FrameCase c{320, 240, 40, 255, 0.1f, 0.15f};
  for (uint32_t model = 0; model < ModelCount; ++model) {
    std::vector<uint8_t> lanes(320 * 240);
    renderFrame(setUp(c, model, TestPath::Lanes), lanes.data(), 320, c.cRe, c.cIm);
    std::vector<uint8_t> scalar(320 * 240);
    renderFrame(setUp(c, model, TestPath::Scalar), scalar.data(), 320, c.cRe, c.cIm);
    size_t differ = 0;
    for (size_t i = 0; i < lanes.size(); ++i) differ += lanes[i] != scalar[i];
    EXPECT_LT(differ, lanes.size() / 20) << "model " << model;
  }
}

}  // namespace
