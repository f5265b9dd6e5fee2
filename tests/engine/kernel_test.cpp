// Escape counts of the scalar and pair kernels.
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <vector>

#include "engine/kernels.h"

namespace {

constexpr int Powers[8] = {2, 3, 4, 6, 8, 4, 8, 3};
constexpr bool AddsCTimesOlder[8] = {false, false, false, false, false, true, true, true};

using Complex = std::complex<double>;

Complex times(Complex z, Complex w) {
  return {z.real() * w.real() - z.imag() * w.imag(), z.real() * w.imag() + z.imag() * w.real()};
}

Complex squared(Complex w) { return {w.real() * w.real() - w.imag() * w.imag(), 2.0 * w.real() * w.imag()}; }

// The scalar count written from the recurrence: the whole orbit is kept, as the
// f32 values the history holds, and the current iterate is double.
uint16_t referenceScalarCount(int model, float zRe, float zIm, float cRe, float cIm, uint16_t limit) {
  std::vector<std::complex<float>> orbit{{zRe, zIm}};
  auto history = [&](long n) { return Complex(orbit[n < 0 ? 0 : n]); };
  const Complex c(cRe, cIm);
  double x = zRe;
  double y = zIm;
  const uint32_t end = limit == 0 ? 65536 : limit;
  for (uint32_t k = 1; k < end; ++k) {
    const long n = static_cast<long>(k) - 1;  // computing z(n + 1)
    const Complex z(x, y);
    const Complex z2(x * x - y * y, 2.0 * x * y);
    Complex p;
    switch (Powers[model]) {
      case 2: p = z2; break;
      case 3: p = times(z, z2); break;
      case 4: p = squared(z2); break;
      case 6: p = times(z2, squared(z2)); break;
      default: p = squared(squared(z2)); break;
    }
    const Complex older = history(n - 1);
    const Complex added = AddsCTimesOlder[model] ? times(c, history(n - 2)) : c;
    x = (p.real() + older.real()) + added.real();
    y = (p.imag() + older.imag()) + added.imag();
    orbit.emplace_back(static_cast<float>(x), static_cast<float>(y));
    if (x * x + y * y >= 4.0) return static_cast<uint16_t>(k);
  }
  return limit;
}

OrbitSeed seedOf(float z0Re, float z0Im, float c0Re, float c0Im, float z1Re, float z1Im, float c1Re,
                 float c1Im) {
  return OrbitSeed{{z0Re, z1Re}, {z0Im, z1Im}, {c0Re, c1Re}, {c0Im, c1Im}};
}

struct KnownCount {
  int model;
  float zRe, zIm, cRe, cIm;
  uint16_t limit;
  uint16_t count;
};

// Counts that hold for both precisions.
const KnownCount knownCounts[] = {
    // The start value is never tested.
    {0, -2.0f, 0.0f, -0.99f, 0.0f, 32, 3},
    {0, 2.5f, 0.0f, 0.0f, 0.0f, 32, 1},
    // |z|² equal to 4 escapes.
    {0, 0.0f, 0.0f, 2.0f, 0.0f, 32, 1},
    {0, 0.0f, 0.0f, 1.999f, 0.0f, 32, 2},
    {0, 0.0f, 0.0f, 0.0f, 2.0f, 32, 1},
    // Limit 1 computes nothing, limit 2 at most one iterate.
    {0, 2.5f, 0.0f, 0.0f, 0.0f, 1, 1},
    {3, 0.0f, 0.0f, 0.0f, 0.0f, 1, 1},
    {0, 0.0f, 0.0f, 1.999f, 0.0f, 2, 2},
    {0, 0.0f, 0.0f, 2.0f, 0.0f, 2, 1},
    {0, -2.0f, 0.0f, -0.99f, 0.0f, 3, 3},
    // Limit 0 acts as 65536: a fixed point reports 0, an escape its step.
    {0, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0},
    {4, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0},
    {0, -2.0f, 0.0f, -0.99f, 0.0f, 0, 3},
    {2, 2.5f, 0.0f, 0.0f, 0.0f, 0, 1},
    // The c·z(n-2) families stay at a zero start value whatever c is.
    {5, 0.0f, 0.0f, 1.5f, -1.5f, 32, 32},
    {6, 0.0f, 0.0f, -3.0f, 2.0f, 255, 255},
    {7, 0.0f, 0.0f, 1.9f, 0.4f, 7, 7},
    {7, 0.0f, 0.0f, 1.9f, 0.4f, 0, 0},
    // With a start value they do move: z(1) = 1 + 1 + 1·1.
    {5, 1.0f, 0.0f, 1.0f, 0.0f, 32, 1},
};

TEST(ScalarKernelTest, KnownCountsInBothLanes) {
  for (const KnownCount& c : knownCounts) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " z " << c.zRe << "," << c.zIm << " c "
                                    << c.cRe << "," << c.cIm << " limit " << c.limit);
    // The other lane holds a point that escapes at once, so a kernel reading
    // the wrong lane shows.
    const OrbitSeed lane0 = seedOf(c.zRe, c.zIm, c.cRe, c.cIm, 3.0f, 3.0f, 5.0f, 5.0f);
    const OrbitSeed lane1 = seedOf(3.0f, 3.0f, 5.0f, 5.0f, c.zRe, c.zIm, c.cRe, c.cIm);
    EXPECT_EQ(scalarKernels[c.model](&lane0, 0, c.limit), c.count);
    EXPECT_EQ(scalarKernels[c.model](&lane1, 1, c.limit), c.count);
  }
}

TEST(PairKernelTest, KnownCountsInBothLanes) {
  for (const KnownCount& c : knownCounts) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " z " << c.zRe << "," << c.zIm << " c "
                                    << c.cRe << "," << c.cIm << " limit " << c.limit);
    const OrbitSeed both = seedOf(c.zRe, c.zIm, c.cRe, c.cIm, c.zRe, c.zIm, c.cRe, c.cIm);
    const uint32_t count = c.count;
    EXPECT_EQ(pairKernels[c.model](&both, c.limit), count | count << 16);
    EXPECT_EQ(pairFromScalar(scalarKernels[c.model])(&both, c.limit), count | count << 16);
  }
}

struct LanePairCase {
  int model;
  float z0Re, c0Re;  // lane 0 (imaginary parts 0)
  float z1Re, c1Re;  // lane 1
  uint16_t limit;
  uint32_t result;
};

TEST(PairKernelTest, LanesKeepTheirOwnCounts) {
  const LanePairCase cases[] = {
      // Lane 1 escapes first; the call goes on for lane 0.
      {0, -2.0f, -0.99f, 2.5f, 0.0f, 32, 3u | 1u << 16},
      // Lane 0 never escapes.
      {0, 0.0f, 0.0f, 0.0f, 1.999f, 32, 32u | 2u << 16},
      {0, 0.0f, 0.0f, -2.0f, -0.99f, 0, 0u | 3u << 16},
      // Lane 0 first, lane 1 never.
      {3, 2.5f, 0.0f, 0.0f, 0.0f, 255, 1u | 255u << 16},
      {5, 1.0f, 1.0f, 0.0f, 1.0f, 9, 1u | 9u << 16},
      // Both in the same pass.
      {0, 0.0f, 2.0f, 2.5f, 0.0f, 32, 1u | 1u << 16},
  };
  for (const LanePairCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " limit " << c.limit);
    const OrbitSeed seed = seedOf(c.z0Re, 0.0f, c.c0Re, 0.0f, c.z1Re, 0.0f, c.c1Re, 0.0f);
    EXPECT_EQ(pairKernels[c.model](&seed, c.limit), c.result);
    EXPECT_EQ(pairFromScalar(scalarKernels[c.model])(&seed, c.limit), c.result);
  }
}

TEST(PairKernelTest, PairFromScalarKnowsOnlyTheScalarKernels) {
  for (int m = 0; m < 8; ++m) EXPECT_NE(pairFromScalar(scalarKernels[m]), nullptr) << m;
  for (int m = 0; m < 8; ++m) {
    for (int n = 0; n < 8; ++n) {
      if (m != n) {
        EXPECT_NE(pairFromScalar(scalarKernels[m]), pairFromScalar(scalarKernels[n]));
      }
    }
  }
  auto other = [](const OrbitSeed*, int, uint16_t) -> uint16_t { return 1; };
  EXPECT_EQ(pairFromScalar(other), nullptr);
}

struct OrbitGrid {
  float cRe, cIm;
  uint16_t limit;
};

// Points across the plane and near the edges of the sets, where a fault in
// the history ring, the power term or the precision changes counts.
std::vector<std::complex<float>> gridPoints(int columns, int rows, float half) {
  std::vector<std::complex<float>> points;
  for (int r = 0; r < rows; ++r) {
    for (int k = 0; k < columns; ++k) {
      points.emplace_back(-half + 2.0f * half * k / (columns - 1) + 0.0013f * r,
                          -half + 2.0f * half * r / (rows - 1) - 0.0007f * k);
    }
  }
  return points;
}

TEST(ScalarKernelTest, MatchesTheRecurrenceOnAGrid) {
  // Long orbits (c near 0, high limits) are where the order of the operations
  // and the rounding of the history show.
  const OrbitGrid grids[] = {{0.1f, 0.15f, 255}, {-0.2f, 0.05f, 255}, {0.18f, -0.19f, 40},
                             {0.05f, 0.0f, 3000}, {0.0f, 0.0f, 1000}, {0.0f, 0.0f, 2}};
  const std::vector<std::complex<float>> points = gridPoints(53, 41, 1.6f);
  for (int m = 0; m < 8; ++m) {
    for (const OrbitGrid& g : grids) {
      int mismatches = 0;
      for (const std::complex<float>& z : points) {
        const uint16_t expected = referenceScalarCount(m, z.real(), z.imag(), g.cRe, g.cIm, g.limit);
        const OrbitSeed seed = seedOf(9.0f, 9.0f, 0.0f, 0.0f, z.real(), z.imag(), g.cRe, g.cIm);
        if (scalarKernels[m](&seed, 1, g.limit) != expected && ++mismatches <= 3) {
          ADD_FAILURE() << "model " << m << " z " << z << " c " << g.cRe << "," << g.cIm << " limit "
                        << g.limit << " expected " << expected;
        }
      }
    }
  }
}

// Orbits whose counts turn on adding the history term before c: adding them
// the other way round gives 149 and 250.
TEST(ScalarKernelTest, HistoryTermIsAddedFirst) {
  const KnownCount cases[] = {
      {1, 0.464000106f, -0.583999991f, 0.189999998f, 0.189999998f, 255, 154},
      {1, 0.54400003f, -0.495999992f, 0.189999998f, 0.189999998f, 255, 249},
  };
  for (const KnownCount& c : cases) {
    const OrbitSeed seed = seedOf(c.zRe, c.zIm, c.cRe, c.cIm, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(referenceScalarCount(c.model, c.zRe, c.zIm, c.cRe, c.cIm, c.limit), c.count);
    EXPECT_EQ(scalarKernels[c.model](&seed, 0, c.limit), c.count) << "z " << c.zRe << "," << c.zIm;
  }
}

struct LongOrbit {
  int model;
  float zRe, zIm, cRe, cIm;
};

TEST(ScalarKernelTest, SixteenBitCountsUnderLimitZero) {
  // Points near the edge of each set that escape only after hundreds or
  // thousands of steps.
  const LongOrbit orbits[] = {
      {0, -0.0159999132f, -0.0480000973f, 0.0f, 0.0f},  {0, -0.159999967f, -0.264000058f, 0.05f, 0.0f},
      {1, -0.24000001f, -0.408000052f, 0.0f, 0.0f},     {1, -0.0959999561f, -0.156000018f, 0.05f, 0.0f},
      {2, 0.0320000648f, -0.480000019f, 0.0f, 0.0f},    {2, 0.0f, -0.540000021f, 0.05f, 0.0f},
      {3, 0.24000001f, -0.552000046f, 0.0f, 0.0f},      {3, 0.0f, 0.731999993f, 0.05f, 0.0f},
      {4, 0.656000018f, -0.167999983f, 0.0f, 0.0f},     {5, 0.0480000973f, -0.408000052f, 0.05f, 0.0f},
      {6, 0.336000085f, 0.299999952f, 0.05f, 0.0f},     {7, -0.223999977f, 0.0959999561f, 0.05f, 0.0f},
      {7, -0.480000019f, 0.431999922f, 0.1f, 0.15f},
  };
  for (const LongOrbit& o : orbits) {
    const uint16_t expected = referenceScalarCount(o.model, o.zRe, o.zIm, o.cRe, o.cIm, 0);
    EXPECT_GT(expected, 255) << "model " << o.model << " z " << o.zRe << "," << o.zIm;
    const OrbitSeed seed = seedOf(o.zRe, o.zIm, o.cRe, o.cIm, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(scalarKernels[o.model](&seed, 0, 0), expected) << "model " << o.model << " z " << o.zRe << "," << o.zIm;
    // The same orbit under an 8-bit limit stops at the limit.
    EXPECT_EQ(scalarKernels[o.model](&seed, 0, 255), 255) << "model " << o.model;
  }
}

// The two precisions agree except where rounding decides, so the pair kernel
// of each model must follow that model's recurrence.
TEST(PairKernelTest, AgreesWithTheScalarKernelOutsideRounding) {
  const std::vector<std::complex<float>> points = gridPoints(64, 48, 1.5f);
  for (int m = 0; m < 8; ++m) {
    int agree = 0;
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
      const OrbitSeed seed = seedOf(points[i].real(), points[i].imag(), 0.12f, 0.1f, points[i + 1].real(),
                                    points[i + 1].imag(), 0.12f, 0.1f);
      const uint32_t pair = pairKernels[m](&seed, 64);
      const uint32_t scalar = pairFromScalar(scalarKernels[m])(&seed, 64);
      agree += (pair & 0xFFFF) == (scalar & 0xFFFF);
      agree += (pair >> 16) == (scalar >> 16);
    }
    EXPECT_GE(agree, static_cast<int>(points.size() * 95 / 100)) << "model " << m;
  }
}

}  // namespace
