// Counts of the lane kernels in every available form: hand-checked orbits,
// limits, and the recurrence table followed literally.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/lane_batch.h"
#include "tests/lanes/lane_test_support.h"

namespace {

struct KnownCase {
  const char* what;
  uint32_t model;
  LanePoint point;
  uint16_t limit;
  uint16_t expected;
};

const KnownCase knownCases[] = {
    // z(0) is not tested: |z(0)|^2 = 4, then z(1) = 1.01, z(2) = -1.9699, z(3) = 3.9
    {"start on the circle", 0, {-2.0f, 0.0f, -0.99f, 0.0f}, 255, 3},
    {"outside at once", 0, {2.5f, 0.0f, 0.0f, 0.0f}, 255, 1},
    {"m exactly 4 escapes", 0, {0.0f, 0.0f, 2.0f, 0.0f}, 255, 1},
    {"m just below 4 at first", 0, {0.0f, 0.0f, 1.999f, 0.0f}, 255, 2},
    {"origin stays", 0, {0.0f, 0.0f, 0.0f, 0.0f}, 255, 255},
    {"model 5 origin stays", 5, {0.0f, 0.0f, 1.5f, -1.5f}, 255, 255},
    {"model 6 origin stays", 6, {0.0f, 0.0f, -3.0f, 2.0f}, 255, 255},
    {"model 7 origin stays", 7, {0.0f, 0.0f, 100.0f, 100.0f}, 200, 200},
    {"limit 1 computes nothing", 0, {0.0f, 0.0f, 2.0f, 0.0f}, 1, 1},
    {"limit 1 on a far point", 3, {50.0f, 50.0f, 0.0f, 0.0f}, 1, 1},
    {"limit 1 on a point that stays", 5, {0.0f, 0.0f, 0.3f, 0.0f}, 1, 1},
    {"limit 2, escapes at 1", 0, {0.0f, 0.0f, 2.0f, 0.0f}, 2, 1},
    {"limit 2, still inside at 1", 0, {0.0f, 0.0f, 1.999f, 0.0f}, 2, 2},
    {"limit 3, escapes at 2", 0, {0.0f, 0.0f, 1.999f, 0.0f}, 3, 2},
    {"limit 0 acts as 65536, escape", 0, {0.0f, 0.0f, 2.0f, 0.0f}, 0, 1},
    {"limit 0, never escapes", 0, {0.0f, 0.0f, 0.0f, 0.0f}, 0, 0},
    {"limit 0, model 6 origin", 6, {0.0f, 0.0f, 0.5f, 0.5f}, 0, 0},
    // x^2 overflows to inf while y^2 is 0: z(1) = inf + 0i, which escapes
    {"overflow to inf escapes", 0, {3e19f, 0.0f, 0.0f, 0.0f}, 255, 1},
    // the same start with power 3: y * a = 0 * inf makes z(1) = inf + NaN i, no escape
    {"inf times zero gives NaN", 1, {3e19f, 0.0f, 0.0f, 0.0f}, 255, 255},
    // both squares inf: a = inf - inf is NaN, so is every later m: no escape
    {"NaN orbit never escapes", 4, {3e19f, 3e19f, 0.0f, 0.0f}, 255, 255},
    {"NaN orbit, model 3", 3, {-3e19f, 3e19f, 0.1f, 0.15f}, 40, 40},
    {"NaN orbit, limit 0", 2, {3e19f, -3e19f, 0.0f, 0.0f}, 0, 0},
};

TEST(LaneKernels, KnownCounts) {
  for (KernelForm form : availableForms()) {
    for (const KnownCase& c : knownCases) {
      EXPECT_EQ(runForm(form, c.model, {c.point}, c.limit)[0], c.expected)
          << formName(form) << ": " << c.what;
    }
  }
}

// Models 1..7 on points checked by hand or against the table: the step from
// z(0) = 1 + 0i, c = 0 gives 1 + 1 = 2 (|z|^2 = 4) for every power of family 1.
TEST(LaneKernels, OneStepToTheCircle) {
  for (KernelForm form : availableForms()) {
    for (uint32_t model = 0; model < 5; ++model) {
      EXPECT_EQ(runForm(form, model, {{1.0f, 0.0f, 0.0f, 0.0f}}, 255)[0], 1) << formName(form) << " model " << model;
    }
    // family 9: z(1) = 1 + 1 + c * 1 = 2 + c; c = 0 reaches 2 exactly, c = -0.001 stays inside
    for (uint32_t model = 5; model < 8; ++model) {
      EXPECT_EQ(runForm(form, model, {{1.0f, 0.0f, 0.0f, 0.0f}}, 255)[0], 1) << formName(form) << " model " << model;
      EXPECT_GT(runForm(form, model, {{1.0f, 0.0f, -0.001f, 0.0f}}, 255)[0], 1) << formName(form) << " model " << model;
    }
  }
}

TEST(LaneKernels, ModelOutsideTableIsModelZero) {
  const std::vector<LanePoint> points = {{-2.0f, 0.0f, -0.99f, 0.0f}, {0.0f, 0.0f, 1.999f, 0.0f}};
  for (KernelForm form : availableForms()) {
    for (uint32_t model : {8u, 9u, 255u, 0xFFFFFFFFu}) {
      EXPECT_EQ(runForm(form, model, points, 255), (std::vector<uint16_t>{3, 2})) << formName(form);
    }
  }
}

// The recurrences as the model table writes them, one f32 operation at a time.
uint16_t tableCount(uint32_t model, LanePoint p, uint16_t limit) {
  static const uint32_t power[8] = {2, 3, 4, 6, 8, 4, 8, 3};
  float x = p.zRe, y = p.zIm;
  float x1 = x, y1 = y;  // z(n-1)
  float x2 = x, y2 = y;  // z(n-2)
  float xx = x * x, yy = y * y;
  uint16_t k = 1;
  while (k != limit) {
    float a = xx - yy, b = 2.0f * x * y;
    float pr = 0, pi = 0;
    switch (power[model]) {
      case 2: pr = a; pi = b; break;
      case 3: pr = x * a - y * b; pi = x * b + y * a; break;
      case 4: pr = a * a - b * b; pi = 2.0f * a * b; break;
      case 6: {
        float u = x * a - y * b, v = x * b + y * a;
        pr = u * u - v * v;
        pi = 2.0f * u * v;
        break;
      }
      case 8: {
        float A = a * a - b * b, B = 2.0f * a * b;
        pr = A * A - B * B;
        pi = 2.0f * A * B;
        break;
      }
    }
    float nx, ny;
    if (model < 5) {
      nx = (pr + x1) + p.cRe;
      ny = (pi + y1) + p.cIm;
    } else {
      nx = (pr + x1) + (p.cRe * x2 - p.cIm * y2);
      ny = (pi + y1) + (p.cRe * y2 + p.cIm * x2);
    }
    x2 = x1; y2 = y1;
    x1 = x; y1 = y;
    x = nx; y = ny;
    xx = x * x; yy = y * y;
    if (xx + yy >= 4.0f) return k;
    ++k;
  }
  return limit;
}

// Points of the region the saver shows whose orbits run long before they
// escape: there one rounding step more or less changes the count.
std::vector<LanePoint> longOrbitPoints(uint32_t model, uint32_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> re(-1.6f, 1.6f), im(-1.2f, 1.2f), c(-0.4f, 0.4f);
  std::vector<LanePoint> points;
  for (uint32_t tries = 0; points.size() < n && tries < 400 * n; ++tries) {
    const LanePoint p{re(gen), im(gen), c(gen), c(gen)};
    const uint16_t k = tableCount(model, p, 255);
    if (k >= 12 && k < 255) points.push_back(p);
  }
  return points;
}

TEST(LaneKernels, FollowsTheRecurrenceTable) {
  for (uint32_t model = 0; model < 8; ++model) {
    const std::vector<LanePoint> points = longOrbitPoints(model, 4000, 7 + model);
    ASSERT_GT(points.size(), 2000u) << "model " << model;
    std::vector<uint16_t> expected;
    for (const LanePoint& p : points) expected.push_back(tableCount(model, p, 255));
    for (KernelForm form : availableForms()) {
      const std::vector<uint16_t> got = runForm(form, model, points, 255);
      uint32_t mismatches = 0;
      for (size_t i = 0; i < points.size(); ++i) mismatches += got[i] != expected[i];
      EXPECT_EQ(mismatches, 0u) << formName(form) << " model " << model;
    }
  }
}

// A point's count does not depend on its neighbours or its place in the batch.
TEST(LaneKernels, CountsIndependentOfPosition) {
  for (KernelForm form : availableForms()) {
    for (uint32_t model : {0u, 3u, 6u}) {
      const std::vector<LanePoint> points = longOrbitPoints(model, 40, 11);
      const std::vector<uint16_t> all = runForm(form, model, points, 255);
      for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(runForm(form, model, {points[i]}, 255)[0], all[i]) << formName(form) << " point " << i;
      }
    }
  }
}

TEST(LaneKernels, EmptyBatchWritesNothing) {
  for (KernelForm form : availableForms()) {
    for (uint32_t model = 0; model < 8; ++model) {
      EXPECT_TRUE(runForm(form, model, {}, 255).empty());
      EXPECT_TRUE(runForm(form, model, {}, 0).empty());
    }
  }
}

TEST(LaneKernels, DispatchAnswers) {
  EXPECT_TRUE(kernelFormAvailable(KernelForm::Portable));
  EXPECT_TRUE(kernelFormAvailable(fastestKernelForm()));
  EXPECT_EQ(fastestKernelForm(), fastestKernelForm());
  // A richer form is never chosen over one the processor has when it lacks it.
  if (kernelFormAvailable(KernelForm::WasmSimd)) {
    EXPECT_EQ(fastestKernelForm(), KernelForm::WasmSimd);
  } else if (kernelFormAvailable(KernelForm::Avx512)) {
    EXPECT_EQ(fastestKernelForm(), KernelForm::Avx512);
  } else if (kernelFormAvailable(KernelForm::Avx2)) {
    EXPECT_EQ(fastestKernelForm(), KernelForm::Avx2);
  } else if (kernelFormAvailable(KernelForm::Sse2)) {
    EXPECT_EQ(fastestKernelForm(), KernelForm::Sse2);
  }
  for (uint32_t model = 0; model < 8; ++model) {
    for (KernelForm form : availableForms()) EXPECT_NE(laneBatchKernel(model, form), nullptr);
  }
}

}  // namespace
