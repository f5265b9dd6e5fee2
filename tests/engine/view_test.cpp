// View window, speeds and amplitudes, phases, the moving parameter and the
// kernel choice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/kernels.h"
#include "engine/lane_batch.h"
#include "engine/model_info.h"
#include "engine/view.h"
#include "core/saver_settings.h"
#include "core/engine_params.h"
#include "tests/support/settings_engine.h"

namespace {

float floatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

class ViewTest : public testing::Test {
 protected:
  void SetUp() override { settings = SaverSettings{}; }
  void TearDown() override { settings = SaverSettings{}; }
};

struct WindowCase {
  uint32_t zoom, width, height;
  double halfWidth, halfHeight;
  double dx, dy;  // 0: not checked
};

TEST_F(ViewTest, WindowAndSpacings) {
  const WindowCase cases[] = {
      {0, 320, 240, 5.0, 3.75, 0.03125, 0.03125},
      {40, 320, 240, floatFromBits(0x3FC117F9), floatFromBits(0x3F90D1FB), 0.009428400546312332,
       0.009428400546312332},
      {40, 320, 240, 1.5085440874099731, 1.1314080953598022, 0.009428400546312332, 0.009428400546312332},
      {100, 320, 240, 0.25, 0.1875, 0.0015625000232830644, 0.0015625000232830644},
      // Another aspect shows the same region with other spacings.
      {100, 320, 200, 0.25, 0.1875, 0.0015625000232830644, 0.0018749999580904841},
      // halfHeight comes from the unrounded width: 0.75 * halfWidth would round
      // to 3.2283434867858887 and 3.0405988693237305.
      {5, 320, 240, 4.304458141326904, 3.2283437252044678, 0.02690286375582218, 0.02690286375582218},
      {7, 320, 240, 4.054131984710693, 3.0405991077423096, 0.025338325649499893, 0.025338325649499893},
      {255, 320, 240, 0.002406265353783965, 0.001804698957130313, 0, 0},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " " << c.width << "x" << c.height);
    settings.zoom = c.zoom;
    const EngineState engineState = setUpFromSettings(c.width, c.height);
    const ViewWindow& v = engineState.view;
    EXPECT_EQ(v.xMax, c.halfWidth);
    EXPECT_EQ(v.xMin, -c.halfWidth);
    if (c.halfHeight != 0) {
      EXPECT_EQ(v.yMax, c.halfHeight);
      EXPECT_EQ(v.yMin, -c.halfHeight);
    }
    if (c.dx != 0) {
      EXPECT_EQ(static_cast<double>(v.dx), c.dx);
      EXPECT_EQ(static_cast<double>(v.dy), c.dy);
    }
    EXPECT_EQ(engineState.width, c.width);
    EXPECT_EQ(engineState.height, c.height);
  }
}

TEST_F(ViewTest, ZeroSizeGivesInfiniteSpacing) {
  const EngineState engineState = setUpFromSettings(0, 0);
  EXPECT_EQ(engineState.view.dx, std::numeric_limits<float>::infinity());
  EXPECT_EQ(engineState.view.dy, std::numeric_limits<float>::infinity());
}

struct PathSettingsCase {
  uint32_t sRe, sIm, aRe, aIm;
  double speedRe, speedIm, ampRe, ampIm;
};

TEST_F(ViewTest, SpeedsAndAmplitudes) {
  const PathSettingsCase cases[] = {
      {50, 70, 20, 20, 0.0005000000237487257, 0.000699999975040555, 0.20000000298023224,
       0.20000000298023224},
      {0, 0, 0, 0, 0, 0, 0, 0},
      {1, 65535, 1, 65535, floatFromBits(0x3727C5AC), 0.65535f, 0.01f, 655.35f},
  };
  for (const PathSettingsCase& c : cases) {
    settings.s_re = c.sRe;
    settings.s_im = c.sIm;
    settings.a_re = c.aRe;
    settings.a_im = c.aIm;
    const ParameterPath p = setUpFromSettings(320, 240).path;
    EXPECT_EQ(p.speedRe, c.speedRe) << c.sRe;
    EXPECT_EQ(p.speedIm, c.speedIm) << c.sIm;
    EXPECT_EQ(p.ampRe, c.ampRe) << c.aRe;
    EXPECT_EQ(p.ampIm, c.ampIm) << c.aIm;
  }
  EXPECT_EQ(setUpFromSettings(320, 240).path.ampRe, floatFromBits(0x3C23D70A));
}

struct PhaseCase {
  uint32_t startMs;
  uint32_t phaseReBits, phaseImBits;
};

// The generator is the classic one: seed 1 draws 41, 18467; seed 0 draws 38, 7719.
TEST(ParameterPathTest, PhasesFromTheSeededGenerator) {
  const PhaseCase cases[] = {
      {20057, 0x00000000, 0x3F4047EF},  // draws 0, then 7834
      {15040, 0x3FC91162, 0x3FEBB65C},  // 16384 -> 1.570842981338501, then 19207
      {30091, 0x40490FCF, 0x3FDB21F1},  // 32767 -> 3.141589879989624, not pi
      {1, 0x3B80CF23, 0x3FE2A183},
      {0, 0x3B6EC4A4, 0x3F3D7559},
  };
  for (const PhaseCase& c : cases) {
    ParameterPath path{};
    seedParameterPath(path, c.startMs);
    EXPECT_EQ(path.phaseRe, floatFromBits(c.phaseReBits)) << c.startMs;
    EXPECT_EQ(path.phaseIm, floatFromBits(c.phaseImBits)) << c.startMs;
    EXPECT_EQ(path.startMs, c.startMs);
  }
  ParameterPath top{};
  seedParameterPath(top, 30091);
  EXPECT_EQ(static_cast<double>(top.phaseRe), 3.141589879989624);
}

#ifdef _WIN32
// The platform's own generator, which the phases were designed around.
TEST(ParameterPathTest, SameDrawsAsThePlatformGenerator) {
  const uint32_t seeds[] = {0, 1, 2, 1000, 20057, 30091, 123456789, 0xFFFFFFFF};
  for (uint32_t seed : seeds) {
    std::srand(seed);
    const int r0 = std::rand();
    const int r1 = std::rand();
    const double k = floatFromBits(0x38000100);
    ParameterPath path{};
    seedParameterPath(path, seed);
    EXPECT_EQ(path.phaseRe, static_cast<float>(r0 * k * 3.14159)) << seed;
    EXPECT_EQ(path.phaseIm, static_cast<float>(r1 * k * 3.14159)) << seed;
  }
}
#endif

struct ParameterCase {
  uint32_t t;
  uint32_t reBits, imBits;
};

TEST_F(ViewTest, ParameterAlongTheDefaultPath) {
  ParameterPath path = setUpFromSettings(320, 240).path;
  seedParameterPath(path, 1);
  // Large T shows that product and sum are formed in double: in f32 the angle
  // would be off by whole radians.
  const ParameterCase cases[] = {
      {0, 0x3A4E1815, 0x3E48BA3D},
      {1000, 0x3DC5C8C1, 0x3DFEB070},
      {123456, 0xBE368303, 0x3D36E4CD},
      {2147483648u, 0x3E34E9B1, 0x3E0BED1E},
      {4294967295u, 0xBE2912B5, 0xBD580CD6},
  };
  for (const ParameterCase& c : cases) {
    const JuliaParameter p = parameterAt(path, c.t);
    EXPECT_EQ(p.re, floatFromBits(c.reBits)) << c.t;
    EXPECT_EQ(p.im, floatFromBits(c.imBits)) << c.t;
  }
}

TEST_F(ViewTest, StillAndFlatParts) {
  settings.s_re = 0;
  settings.a_im = 0;
  ParameterPath path = setUpFromSettings(320, 240).path;
  seedParameterPath(path, 15040);
  const float still = parameterAt(path, 0).re;
  EXPECT_EQ(still, static_cast<float>(0.20000000298023224 * std::sin(static_cast<double>(path.phaseRe))));
  const uint32_t times[] = {1, 999, 65536, 4000000000u};
  for (uint32_t t : times) {
    const JuliaParameter p = parameterAt(path, t);
    EXPECT_EQ(p.re, still) << t;
    EXPECT_EQ(p.im, 0.0f) << t;
  }
}

TEST_F(ViewTest, KernelChoice) {
  const uint32_t models[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255, 0xFFFFFFFF};
  for (uint32_t model : models) {
    SCOPED_TRACE(testing::Message() << "model " << model);
    const uint32_t m = model < 8 ? model : 0;
    settings.model = model;

    const EngineState single = setUpFromSettings(320, 240, ViewShape::Classic, KernelPath::SinglePrecision);
    EXPECT_EQ(single.model, m);
    EXPECT_EQ(single.pixelToZ, modelPixelToZ[m]);
    EXPECT_EQ(single.kernels.pair, pairKernels[m]);
    EXPECT_EQ(single.kernels.lanes, laneBatchKernel(m, fastestKernelForm()));
    EXPECT_EQ(single.kernels.scalar, nullptr);

    const EngineState scalar = setUpFromSettings(320, 240, ViewShape::Classic, KernelPath::Scalar);
    EXPECT_EQ(scalar.model, m);
    EXPECT_EQ(scalar.kernels.scalar, scalarKernels[m]);
    EXPECT_EQ(scalar.kernels.pair, pairFromScalar(scalarKernels[m]));
    EXPECT_NE(scalar.kernels.pair, nullptr);
    EXPECT_EQ(scalar.kernels.lanes, nullptr);
  }
}

#if defined(__i386__) || defined(__x86_64__)
TEST_F(ViewTest, ProcessorsWithSse2TakeThePairPath) {
  // Every processor this program is built for has SSE2.
  EXPECT_TRUE(hasPairCapability());
  const EngineState engineState = setUpFromSettings(64, 48);
  EXPECT_NE(engineState.kernels.lanes, nullptr);
  EXPECT_EQ(engineState.kernels.scalar, nullptr);
}
#endif

TEST(ModelTableTest, Rows) {
  const ModelInfo rows[] = {{1, 1, 2}, {1, 1, 3}, {1, 1, 4}, {1, 1, 6},
                            {1, 1, 8}, {1, 9, 4}, {1, 9, 8}, {1, 9, 3}};
  for (uint32_t m = 0; m < 8; ++m) {
    const ModelInfo row = modelInfo(m);
    EXPECT_EQ(row.pixelToZ, rows[m].pixelToZ) << m;
    EXPECT_EQ(row.familyId, rows[m].familyId) << m;
    EXPECT_EQ(row.power, rows[m].power) << m;
  }
  EXPECT_EQ(modelInfo(8).power, 2u);
  EXPECT_EQ(modelInfo(0xFFFFFFFF).familyId, 1u);
}

}  // namespace

namespace {

// Whether f is the float nearest the exact value q (held wider than double,
// so the check does not share the rounding steps of the code under test).
bool nearestFloat(long double q, float f) {
  const long double here = std::fabs(q - static_cast<long double>(f));
  const long double up = std::fabs(q - static_cast<long double>(std::nextafter(f, INFINITY)));
  const long double down = std::fabs(q - static_cast<long double>(std::nextafter(f, -INFINITY)));
  return here <= up && here <= down;
}

struct ShapeCase {
  const char* shape;
  uint32_t width, height;
};

const ShapeCase fitShapes[] = {
    {"16:9", 1920, 1080}, {"16:9 small", 640, 360}, {"21:9", 3440, 1440}, {"21:9 wide", 2560, 1080},
    {"9:16", 1080, 1920}, {"1:1", 1000, 1000},      {"1:1 tiny", 3, 3},     {"16:10", 1680, 1050},
    {"1x1", 1, 1},        {"preview", 152, 112},    {"tall strip", 2, 977},
};

}  // namespace

// Square pixels: the classic region stays whole and the longer axis grows, its
// half extent the float nearest the other half extent times the frame's aspect.
TEST_F(ViewTest, FitViewKeepsPixelsSquare) {
  for (uint32_t zoom : {0u, 40u, 100u, 255u}) {
    settings.zoom = zoom;
    const ViewWindow classic = setUpFromSettings(1024, 768, ViewShape::Classic).view;
    for (const ShapeCase& c : fitShapes) {
      SCOPED_TRACE(testing::Message() << c.shape << " " << c.width << "x" << c.height << " zoom " << zoom);
      const ViewWindow v = setUpFromSettings(c.width, c.height, ViewShape::Fit).view;
      const long double across = 3.0L * c.width, down = 4.0L * c.height;
      if (across > down) {
        EXPECT_EQ(v.yMax, classic.yMax);
        EXPECT_GT(v.xMax, classic.xMax);
        EXPECT_TRUE(nearestFloat(static_cast<long double>(classic.yMax) * c.width / c.height, static_cast<float>(v.xMax)));
      } else if (across < down) {
        EXPECT_EQ(v.xMax, classic.xMax);
        EXPECT_GT(v.yMax, classic.yMax);
        EXPECT_TRUE(nearestFloat(static_cast<long double>(classic.xMax) * c.height / c.width, static_cast<float>(v.yMax)));
      }
      EXPECT_EQ(v.xMin, -v.xMax);
      EXPECT_EQ(v.yMin, -v.yMax);
      EXPECT_EQ(static_cast<double>(static_cast<float>(v.xMax)), v.xMax) << "extents are f32 values";
      EXPECT_EQ(static_cast<double>(static_cast<float>(v.yMax)), v.yMax);
      // Both spacings are the same distance, to within their f32 rounding.
      EXPECT_NEAR(v.dx / v.dy, 1.0, 4e-7);
      EXPECT_EQ(v.dx, static_cast<float>((v.xMax - v.xMin) / c.width));
      EXPECT_EQ(v.dy, static_cast<float>((v.yMax - v.yMin) / c.height));
    }
  }
}

// 4:3 frames and the classic view: the same numbers as ever.
TEST_F(ViewTest, FitViewOfA43FrameIsTheClassicView) {
  const ShapeCase classicShapes[] = {{"4:3", 320, 240}, {"4:3", 1024, 768}, {"4:3", 4, 3}, {"4:3", 3840, 2880}};
  for (uint32_t zoom : {0u, 40u, 100u, 255u}) {
    settings.zoom = zoom;
    for (const ShapeCase& c : classicShapes) {
      const ViewWindow fit = setUpFromSettings(c.width, c.height, ViewShape::Fit).view;
      const ViewWindow classic = setUpFromSettings(c.width, c.height, ViewShape::Classic).view;
      EXPECT_EQ(std::memcmp(&fit, &classic, sizeof fit), 0) << c.width << "x" << c.height << " zoom " << zoom;
    }
  }
  // The classic view keeps the 4:3 region at any shape: 320x200 as always.
  settings.zoom = 100;
  const ViewWindow wide = setUpFromSettings(320, 200, ViewShape::Classic).view;
  EXPECT_EQ(static_cast<double>(wide.dx), 0.0015625000232830644);
  EXPECT_EQ(static_cast<double>(wide.dy), 0.0018749999580904841);
}

struct RectangleCase {
  const char* what;
  PlaneRectangle shown;
  uint32_t width, height;
  bool kept;  // the rectangle comes back as it was
};

// A snapshot's rectangle at another size grows around its centre along one axis.
TEST(FitRectangleTest, GrowsAroundTheCentre) {
  const RectangleCase cases[] = {
      {"4:3 at 16:9 grows the width", {-2, 2, -1.5, 1.5}, 1600, 900, false},
      {"4:3 at 9:16 grows the height", {-2, 2, -1.5, 1.5}, 900, 1600, false},
      {"off the centre, wider", {1, 5, 10, 13}, 1600, 900, false},
      {"off the centre, taller", {1, 5, 10, 13}, 300, 900, false},
      {"same shape stays", {-2, 2, -1.5, 1.5}, 400, 300, true},
      {"zero size stays", {-2, 2, -1.5, 1.5}, 0, 300, true},
  };
  for (const RectangleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const PlaneRectangle r = fitRectangle(c.shown, c.width, c.height);
    if (c.kept) {
      EXPECT_EQ(std::memcmp(&r, &c.shown, sizeof r), 0);
      continue;
    }
    const double halfW = (r.xMax - r.xMin) / 2, halfH = (r.yMax - r.yMin) / 2;
    EXPECT_NEAR(halfW / halfH, static_cast<double>(c.width) / c.height, 1e-6);
    EXPECT_DOUBLE_EQ((r.xMin + r.xMax) / 2, (c.shown.xMin + c.shown.xMax) / 2);
    EXPECT_DOUBLE_EQ((r.yMin + r.yMax) / 2, (c.shown.yMin + c.shown.yMax) / 2);
    // One axis is kept exactly.
    EXPECT_TRUE((r.xMin == c.shown.xMin && r.xMax == c.shown.xMax) || (r.yMin == c.shown.yMin && r.yMax == c.shown.yMax));
  }
  // A recorded fit view at its own size is kept bit for bit.
  SaverSettings s;
  for (const ShapeCase& c : fitShapes) {
    const ViewWindow v = setupView(engineParamsFrom(s, ViewShape::Fit), c.width, c.height).view;
    const PlaneRectangle shown{v.xMin, v.xMax, v.yMin, v.yMax};
    const PlaneRectangle again = fitRectangle(shown, c.width, c.height);
    EXPECT_EQ(std::memcmp(&again, &shown, sizeof shown), 0) << c.shape;
    // And a 4:3 rectangle grown to that shape is the fit view of that shape.
    const ViewWindow classic = setupView(engineParamsFrom(s, ViewShape::Classic), 1024, 768).view;
    const PlaneRectangle grown = fitRectangle({classic.xMin, classic.xMax, classic.yMin, classic.yMax}, c.width, c.height);
    EXPECT_EQ(std::memcmp(&grown, &shown, sizeof shown), 0) << c.shape << " from 4:3";
  }
}
