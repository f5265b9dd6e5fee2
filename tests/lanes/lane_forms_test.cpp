// Every vector form gives the plain form's counts, lane for lane: random and
// adversarial points, every model, limits, batch sizes around the vector
// widths, and arrays that do not start on a vector boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <random>
#include <vector>

#include "engine/lane_batch.h"
#include "tests/lanes/lane_test_support.h"

namespace {

std::vector<KernelForm> vectorForms() {
  std::vector<KernelForm> forms;
  for (KernelForm f : availableForms()) {
    if (f != KernelForm::Portable) forms.push_back(f);
  }
  return forms;
}

// Runs the batch through every vector form and compares with the plain form.
void expectSameAsPortable(const char* what, uint32_t model, const std::vector<LanePoint>& points, uint16_t limit,
                          uint32_t offset = 0) {
  const std::vector<uint16_t> expected = runForm(KernelForm::Portable, model, points, limit, offset);
  for (KernelForm form : vectorForms()) {
    const std::vector<uint16_t> got = runForm(form, model, points, limit, offset);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      if (got[i] != expected[i]) {
        const LanePoint& p = points[i];
        ADD_FAILURE() << formName(form) << ", " << what << ", model " << model << ", limit " << limit << ", offset "
                      << offset << ": point " << i << " of " << points.size() << " (z " << p.zRe << " " << p.zIm
                      << ", c " << p.cRe << " " << p.cIm << ") counts " << got[i] << ", plain form " << expected[i];
        break;
      }
    }
  }
}

std::vector<LanePoint> uniformPoints(uint32_t n, uint32_t seed, float zSpan, float cSpan) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> z(-zSpan, zSpan), c(-cSpan, cSpan);
  std::vector<LanePoint> points(n);
  for (LanePoint& p : points) p = {z(gen), z(gen), c(gen), c(gen)};
  return points;
}

// Pixels of a frame at the saver's default view: a Julia picture, one c for all.
std::vector<LanePoint> framePoints(uint32_t columns, uint32_t rows, float cRe, float cIm) {
  std::vector<LanePoint> points;
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t k = 0; k < columns; ++k) {
      points.push_back({-1.5085441f + 3.0170882f * k / columns, -1.1314081f + 2.2628162f * r / rows, cRe, cIm});
    }
  }
  return points;
}

// First iterates that land on or just beside |z| = 2. With z(0) = 0 every
// family-1 model gives z(1) = c; with z(0) = 1 family 9 gives z(1) = 2 + c.
std::vector<LanePoint> thresholdPoints(uint32_t model, uint32_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  std::uniform_int_distribution<int> ulps(-3, 3);
  std::vector<LanePoint> points;
  // The exact hits first: m = 4 for c = (+-2, 0), (0, +-2).
  const float axis[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
  for (const auto& a : axis) {
    for (int u = -2; u <= 2; ++u) {
      float re = a[0], im = a[1];
      for (int i = 0; i < std::abs(u); ++i) {
        re = std::nextafter(re, u > 0 ? 10.0f : 0.0f);
        im = std::nextafter(im, u > 0 ? 10.0f : 0.0f);
      }
      points.push_back({model < 5 ? 0.0f : 1.0f, 0.0f, model < 5 ? re : re - 2.0f, im});
    }
  }
  while (points.size() < n) {
    const double t = angle(gen);
    float re = static_cast<float>(2.0 * std::cos(t)), im = static_cast<float>(2.0 * std::sin(t));
    const int u = ulps(gen);
    for (int i = 0; i < std::abs(u); ++i) re = std::nextafter(re, u > 0 ? 10.0f : -10.0f);
    if (model < 5) {
      points.push_back({0.0f, 0.0f, re, im});
    } else {
      points.push_back({1.0f, 0.0f, re - 2.0f, im});
    }
  }
  return points;
}

// Values from the smallest subnormals to the largest finite floats, and a few
// infinities: orbits that overflow to inf, then to NaN, or underflow to 0.
std::vector<LanePoint> extremePoints(uint32_t n, uint32_t seed, bool withInfinities) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> exponent(-149, 127);
  std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
  std::bernoulli_distribution negative(0.5), special(0.05);
  auto value = [&]() {
    if (withInfinities && special(gen)) return negative(gen) ? -std::numeric_limits<float>::infinity()
                                                             : std::numeric_limits<float>::infinity();
    if (special(gen)) return negative(gen) ? -0.0f : 0.0f;
    const float v = std::ldexp(mantissa(gen), exponent(gen));
    return negative(gen) ? -v : v;
  };
  std::vector<LanePoint> points(n);
  for (LanePoint& p : points) p = {value(), value(), value(), value()};
  return points;
}

const uint16_t limits[] = {1, 2, 3, 255, 1000};
const uint32_t batchSizes[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 47, 48, 49, 1000};

TEST(LaneForms, AvailableFormsAreTested) {
  // On x86 every build ships the SSE2 form; the run names what it covers.
  for (KernelForm form : availableForms()) std::printf("form %s tested\n", formName(form));
#if defined(__x86_64__)
  EXPECT_TRUE(kernelFormAvailable(KernelForm::Sse2));
#endif
#if defined(__wasm__)
  // The browser build holds the WebAssembly SIMD form; a page that loads runs it.
  EXPECT_TRUE(kernelFormAvailable(KernelForm::WasmSimd));
#endif
}

TEST(LaneForms, RandomPointsEveryModelAndLimit) {
  const std::vector<LanePoint> view = uniformPoints(3000, 1, 1.6f, 0.4f);
  const std::vector<LanePoint> wide = uniformPoints(1000, 2, 4.0f, 3.0f);
  for (uint32_t model = 0; model < 8; ++model) {
    for (uint16_t limit : limits) {
      expectSameAsPortable("view", model, view, limit);
      expectSameAsPortable("wide", model, wide, limit);
    }
  }
}

// Every small limit: whatever step budgets a vector form gives its lanes, the
// limit may fall before, on or after the end of one.
TEST(LaneForms, EverySmallLimit) {
  const std::vector<LanePoint> frame = framePoints(40, 30, 0.1f, 0.15f);
  for (uint32_t model : {0u, 3u, 7u}) {
    for (uint32_t limit = 1; limit <= 80; ++limit) {
      expectSameAsPortable("small limit", model, frame, static_cast<uint16_t>(limit));
    }
  }
}

TEST(LaneForms, FramesAtTheDefaultView) {
  const struct {
    float cRe, cIm;
  } parameters[] = {{0.1f, 0.15f}, {-0.2f, 0.2f}, {0.0f, 0.0f}};
  for (const auto& c : parameters) {
    const std::vector<LanePoint> frame = framePoints(96, 72, c.cRe, c.cIm);
    for (uint32_t model = 0; model < 8; ++model) expectSameAsPortable("frame", model, frame, 255);
  }
}

TEST(LaneForms, NearTheEscapeThreshold) {
  for (uint32_t model = 0; model < 8; ++model) {
    const std::vector<LanePoint> points = thresholdPoints(model, 600, 10 + model);
    for (uint16_t limit : {uint16_t{2}, uint16_t{3}, uint16_t{255}}) {
      expectSameAsPortable("threshold", model, points, limit);
    }
  }
}

TEST(LaneForms, ExtremeValues) {
  for (uint32_t model = 0; model < 8; ++model) {
    expectSameAsPortable("finite extremes", model, extremePoints(1000, 20 + model, false), 255);
    expectSameAsPortable("with infinities", model, extremePoints(500, 30 + model, true), 40);
  }
}

TEST(LaneForms, NaNInputsNeverEscape) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<LanePoint> points = {{nan, 0, 0, 0}, {0, nan, 0, 0}, {2.5f, 0, nan, 0}, {0, 0, 0, nan},
                                         {2.5f, 0, 0, 0}};
  for (KernelForm form : availableForms()) {
    for (uint32_t model = 0; model < 5; ++model) {
      EXPECT_EQ(runForm(form, model, points, 60), (std::vector<uint16_t>{60, 60, 60, 60, 1}))
          << formName(form) << " model " << model;
    }
  }
}

// Limit 0 runs non-escaping points for 65535 iterates: a few of them among
// points that escape early or late keep this cheap.
TEST(LaneForms, LimitZero) {
  std::vector<LanePoint> points = uniformPoints(60, 3, 2.5f, 0.5f);
  for (uint32_t i = 0; i < 5; ++i) points[i * 11] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (uint32_t model = 0; model < 8; ++model) {
    expectSameAsPortable("limit 0", model, points, 0);
  }
  for (KernelForm form : availableForms()) {
    const std::vector<uint16_t> got = runForm(form, 3, points, 0);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(got[i * 11], 0) << formName(form) << " origin stays, reports 0";
  }
}

TEST(LaneForms, BatchSizesAndUnalignedStarts) {
  const std::vector<LanePoint> pool = framePoints(64, 48, 0.1f, 0.15f);
  for (uint32_t n : batchSizes) {
    // A run of points from the middle of the frame, where counts vary most.
    const std::vector<LanePoint> points(pool.begin() + 1500, pool.begin() + 1500 + n);
    for (uint32_t offset : {0u, 1u, 2u, 3u, 5u, 7u}) {
      for (uint32_t model : {0u, 3u, 5u}) {
        for (uint16_t limit : {uint16_t{1}, uint16_t{2}, uint16_t{255}}) {
          expectSameAsPortable("batch size", model, points, limit, offset);
        }
      }
    }
  }
}

// Lanes that all end at the limit in the same step, and lanes that end at the
// limit in different steps because they were refilled at different times.
TEST(LaneForms, LimitReachedTogetherAndApart) {
  std::vector<LanePoint> inside(100, LanePoint{0.0f, 0.0f, 0.0f, 0.0f});
  std::vector<LanePoint> mixed = framePoints(40, 30, 0.1f, 0.15f);
  for (size_t i = 0; i < mixed.size(); i += 3) mixed[i] = {0.01f * (i % 7), 0.0f, 0.0f, 0.0f};
  for (uint32_t model = 0; model < 8; ++model) {
    for (uint16_t limit : {uint16_t{2}, uint16_t{17}, uint16_t{255}}) {
      expectSameAsPortable("all inside", model, inside, limit);
      expectSameAsPortable("mixed", model, mixed, limit);
    }
  }
  for (KernelForm form : availableForms()) {
    EXPECT_EQ(runForm(form, 4, inside, 17), std::vector<uint16_t>(100, 17)) << formName(form);
  }
}

// Batches whose points all share one c (as the renderer's do) take a path that
// holds c once; one point with another c, wherever it is, must not be counted
// with the shared one.
TEST(LaneForms, OneSharedC) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float re, im;
  } shared[] = {{0.1f, 0.15f}, {-0.0f, 0.0f}, {1e-45f, -1e-45f}, {3e38f, -3e38f}, {inf, 0.0f}, {nan, 0.5f}};
  const std::vector<LanePoint> extremes = extremePoints(300, 40, true);
  const std::vector<LanePoint> frame = framePoints(40, 30, 0.0f, 0.0f);
  for (const auto& c : shared) {
    for (const std::vector<LanePoint>* source : {&extremes, &frame}) {
      std::vector<LanePoint> points = *source;
      for (LanePoint& p : points) {
        p.cRe = c.re;
        p.cIm = c.im;
      }
      for (uint32_t model : {0u, 3u, 6u}) expectSameAsPortable("shared c", model, points, 255);
    }
  }
  // The point apart escapes at once with its own c and never with the shared
  // one (or the other way round), so counting it with the wrong c shows.
  const std::vector<LanePoint> points = framePoints(40, 30, 0.1f, 0.15f);
  for (size_t odd : {size_t{0}, points.size() / 2, points.size() - 1}) {
    for (uint32_t model : {0u, 3u, 6u}) {
      std::vector<LanePoint> oneApart = points;
      oneApart[odd] = model < 5 ? LanePoint{0.0f, 0.0f, 2.5f, 0.0f} : LanePoint{1.0f, 0.0f, -2.0f, 0.0f};
      expectSameAsPortable("one c apart", model, oneApart, 255);
    }
  }
}

// Many points on long orbits, a few of them escaping late: the vector forms set
// such points aside again and again, more often than their store holds at once.
TEST(LaneForms, LongOrbitsInLargeBatches) {
  std::vector<LanePoint> points;
  for (uint32_t i = 0; i < 1300; ++i) {
    const float t = 0.013f * static_cast<float>(i % 97) - 0.6f;
    points.push_back({t, 0.5f * t, 0.02f * static_cast<float>(i % 5), -0.01f * static_cast<float>(i % 3)});
  }
  for (uint32_t model = 0; model < 8; ++model) {
    expectSameAsPortable("long orbits", model, points, 1000);
  }
}

// A handful of long orbits among short ones, wherever they fall in the batch:
// first, last, together in the middle, or one in every 16 points. The vector
// forms must not lose a long orbit's lane when the short ones around it are
// done, nor stop before the last one is.
TEST(LaneForms, LongOrbitsWhereverTheyFall) {
  const struct {
    const char* what;
    bool (*isLong)(uint32_t i, uint32_t n);
  } layouts[] = {
      {"long first", [](uint32_t i, uint32_t) { return i < 5; }},
      {"long last", [](uint32_t i, uint32_t n) { return i + 5 >= n; }},
      {"long in the middle", [](uint32_t i, uint32_t n) { return i >= n / 2 && i < n / 2 + 20; }},
      {"one in 16 long", [](uint32_t i, uint32_t) { return i % 16 == 9; }},
  };
  const std::vector<LanePoint> shortOnes = uniformPoints(400, 50, 2.0f, 0.4f);
  for (const auto& layout : layouts) {
    for (uint32_t n : {40u, 49u, 400u}) {
      std::vector<LanePoint> points(shortOnes.begin(), shortOnes.begin() + n);
      for (uint32_t i = 0; i < n; ++i) {
        if (layout.isLong(i, n)) points[i] = {0.01f * static_cast<float>(i % 7), 0.0f, 0.001f, 0.0f};
      }
      for (uint32_t model = 0; model < 8; ++model) {
        for (uint16_t limit : {uint16_t{2}, uint16_t{255}, uint16_t{1000}}) {
          expectSameAsPortable(layout.what, model, points, limit);
        }
      }
    }
  }
}

// More points than a 16-bit index reaches: a kernel that numbers the points of
// a batch in slices must carry counts to the right slots across the seams.
TEST(LaneForms, MoreThan65536Points) {
  const std::vector<LanePoint> frame = framePoints(256, 192, 0.1f, 0.15f);
  std::vector<LanePoint> points;
  while (points.size() < 2 * 65536 + 77) points.insert(points.end(), frame.begin(), frame.end());
  points.resize(2 * 65536 + 77);
  // Long orbits right at the seams.
  for (size_t seam : {size_t{65536}, size_t{2 * 65536}}) {
    for (size_t i = seam - 3; i < seam + 3; ++i) points[i] = {0.0f, 0.0f, 0.0f, 0.0f};
  }
  for (uint32_t model : {0u, 5u}) expectSameAsPortable("more than 65536", model, points, 255);
}

// A batch of random size, limit, model, offset and points, drawn from sources
// of short, long, threshold and extreme orbits in random proportions.
struct RandomBatch {
  uint32_t model;
  uint16_t limit;
  uint32_t offset;
  bool oneC;  // the points share one c and the caller says so
  std::vector<LanePoint> points;
};

RandomBatch randomBatch(std::mt19937& gen) {
  RandomBatch b;
  b.model = std::uniform_int_distribution<uint32_t>(0, 7)(gen);
  const uint16_t someLimits[] = {0, 1, 2, 3, 4, 5, 17, 255, 256, 1000};
  b.limit = std::bernoulli_distribution(0.7)(gen)
                ? someLimits[std::uniform_int_distribution<size_t>(0, std::size(someLimits) - 1)(gen)]
                : static_cast<uint16_t>(std::uniform_int_distribution<int>(2, 300)(gen));
  const uint32_t sizeClass = std::discrete_distribution<uint32_t>({5, 40, 40, 15})(gen);
  const uint32_t sizes[][2] = {{0, 0}, {1, 40}, {41, 300}, {301, 2100}};
  uint32_t n = std::uniform_int_distribution<uint32_t>(sizes[sizeClass][0], sizes[sizeClass][1])(gen);
  // Limit 0 runs points that never escape for 65535 iterates.
  if (b.limit == 0) n = std::min(n, 20u);
  b.offset = std::uniform_int_distribution<uint32_t>(0, 7)(gen);

  // Sources: the view, long orbits near the origin, first iterates on |z| = 2,
  // extremes with infinities, points far outside.
  std::uniform_real_distribution<double> weight(0.0, 1.0);
  std::discrete_distribution<uint32_t> source({weight(gen), weight(gen), weight(gen), weight(gen), weight(gen)});
  const std::vector<LanePoint> view = uniformPoints(n, gen(), 1.6f, 0.4f);
  const std::vector<LanePoint> near = uniformPoints(n, gen(), 0.05f, 0.05f);
  const std::vector<LanePoint> threshold = thresholdPoints(b.model, n, gen());
  const std::vector<LanePoint> extreme = extremePoints(n, gen(), true);
  const std::vector<LanePoint> far = uniformPoints(n, gen(), 40.0f, 1.0f);
  const std::vector<LanePoint>* sources[] = {&view, &near, &threshold, &extreme, &far};
  std::vector<bool> isLong;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t k = source(gen);
    b.points.push_back((*sources[k])[i]);
    isLong.push_back(k == 1);
  }
  // Sometimes the long orbits all come last, as in the last rows of a frame.
  if (std::bernoulli_distribution(0.25)(gen)) {
    std::vector<LanePoint> shortFirst, longLast;
    for (uint32_t i = 0; i < n; ++i) (isLong[i] ? longLast : shortFirst).push_back(b.points[i]);
    shortFirst.insert(shortFirst.end(), longLast.begin(), longLast.end());
    b.points = shortFirst;
  }
  const bool shared = std::bernoulli_distribution(0.5)(gen);
  if (shared && n != 0) {
    for (LanePoint& p : b.points) {
      p.cRe = b.points[0].cRe;
      p.cIm = b.points[0].cIm;
    }
  }
  b.oneC = shared && std::bernoulli_distribution(0.7)(gen);
  return b;
}

// What each vector form needs of the build, the processor and its OS.
const char* requirementOf(KernelForm form) {
  switch (form) {
    case KernelForm::Sse2: return "an x86 build and SSE2";
    case KernelForm::Avx2: return "an x86 build, AVX2 and POPCNT, and an OS that saves the YMM state";
    case KernelForm::Avx512:
      return "an x86-64 build, AVX-512 F, DQ, BW and VL, and an OS that saves the ZMM and opmask state";
    case KernelForm::WasmSimd: return "the WebAssembly build (Emscripten, -msimd128)";
    default: return "nothing";
  }
}

class RandomBatches : public ::testing::TestWithParam<KernelForm> {};

// Many random batches through one vector form, each against the plain form.
TEST_P(RandomBatches, SameAsPortable) {
  const KernelForm form = GetParam();
  if (!kernelFormAvailable(form)) {
    GTEST_SKIP() << "the " << formName(form) << " form cannot run here: it needs " << requirementOf(form)
                 << ", and this build or processor lacks some of that";
  }
  std::mt19937 gen(20240611);
  for (uint32_t trial = 0; trial < 600; ++trial) {
    const RandomBatch b = randomBatch(gen);
    const std::vector<uint16_t> expected = runForm(KernelForm::Portable, b.model, b.points, b.limit, b.offset);
    const std::vector<uint16_t> got = runForm(form, b.model, b.points, b.limit, b.offset, b.oneC);
    ASSERT_EQ(got.size(), expected.size());
    const auto differ = std::mismatch(got.begin(), got.end(), expected.begin());
    if (differ.first != got.end()) {
      const size_t i = static_cast<size_t>(differ.first - got.begin());
      const LanePoint& p = b.points[i];
      FAIL() << "batch " << trial << ": model " << b.model << ", limit " << b.limit << ", " << b.points.size()
             << " points at offset " << b.offset << (b.oneC ? ", one c" : "") << ": point " << i << " (z " << p.zRe
             << " " << p.zIm << ", c " << p.cRe << " " << p.cIm << ") counts " << *differ.first << ", plain form "
             << *differ.second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(VectorForms, RandomBatches,
                         ::testing::Values(KernelForm::Sse2, KernelForm::Avx2, KernelForm::Avx512,
                                           KernelForm::WasmSimd),
                         [](const ::testing::TestParamInfo<KernelForm>& info) {
                           return std::string(formName(info.param));
                         });

}  // namespace
