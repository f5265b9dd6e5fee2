// One point at a time: the current iterate, its squares, the power term, the
// sums and |z|² in double; the history terms as the f32 values the iterates
// were rounded to when they were computed.
#include "engine/kernels.h"

namespace {

// z(n)^Power from z = x + iy and its squares xx, yy (the ones the escape test
// of z(n) formed).
template <int Power>
inline void powerTerm(double x, double y, double xx, double yy, double& re, double& im) {
  const double a = xx - yy;
  const double b = 2.0 * x * y;
  if constexpr (Power == 2) {
    re = a;
    im = b;
  } else if constexpr (Power == 3) {
    re = x * a - y * b;
    im = x * b + y * a;
  } else if constexpr (Power == 4) {
    re = a * a - b * b;
    im = 2.0 * a * b;
  } else if constexpr (Power == 6) {
    // z² · (z²)²
    const double aa = a * a - b * b;
    const double bb = 2.0 * a * b;
    re = a * aa - b * bb;
    im = b * aa + a * bb;
  } else {
    static_assert(Power == 8);
    const double aa = a * a - b * b;
    const double bb = 2.0 * a * b;
    re = aa * aa - bb * bb;
    im = 2.0 * aa * bb;
  }
}

// Family 1: z(n+1) = (z(n)^p + z(n-1)) + c.
// Family 9: z(n+1) = (z(n)^p + z(n-1)) + c·z(n-2).
template <int Power, int Family>
uint16_t iterate(const OrbitSeed* seed, int lane, uint16_t limit) {
  const int l = lane == 0 ? 0 : 1;
  double x = seed->zRe[l];
  double y = seed->zIm[l];
  const double cRe = seed->cRe[l];
  const double cIm = seed->cIm[l];

  // History ring, every slot starting at z(0). Family 1 keeps z(n-1) and the
  // stored copy of z(n); family 9 keeps z(n-2), z(n-1) and the copy of z(n).
  // Each step overwrites the slot it no longer needs and rotates the roles.
  constexpr int Slots = Family == 9 ? 3 : 2;
  float ringRe[Slots];
  float ringIm[Slots];
  for (int i = 0; i < Slots; ++i) {
    ringRe[i] = seed->zRe[l];
    ringIm[i] = seed->zIm[l];
  }
  int oldest = 0;  // z(n-1) for family 1, z(n-2) for family 9
  int middle = 1;  // family 9: z(n-1)
  int newest = Slots - 1;

  double xx = x * x;
  double yy = y * y;
  for (uint16_t k = 1; k != limit; ++k) {
    double pRe;
    double pIm;
    powerTerm<Power>(x, y, xx, yy, pRe, pIm);
    int slot;
    if constexpr (Family == 9) {
      const double gRe = ringRe[oldest];
      const double gIm = ringIm[oldest];
      x = (pRe + static_cast<double>(ringRe[middle])) + (cRe * gRe - cIm * gIm);
      y = (pIm + static_cast<double>(ringIm[middle])) + (cRe * gIm + cIm * gRe);
      slot = oldest;
      oldest = middle;
      middle = newest;
      newest = slot;
    } else {
      x = (pRe + static_cast<double>(ringRe[oldest])) + cRe;
      y = (pIm + static_cast<double>(ringIm[oldest])) + cIm;
      slot = oldest;
      oldest = newest;
      newest = slot;
    }
    ringRe[slot] = static_cast<float>(x);
    ringIm[slot] = static_cast<float>(y);
    xx = x * x;
    yy = y * y;
    if (xx + yy >= 4.0) return k;
  }
  return limit;
}

template <int Model>
uint32_t pairOverScalar(const OrbitSeed* seed, uint16_t limit);

}  // namespace

const ScalarKernel scalarKernels[8] = {
    iterate<2, 1>, iterate<3, 1>, iterate<4, 1>, iterate<6, 1>,
    iterate<8, 1>, iterate<4, 9>, iterate<8, 9>, iterate<3, 9>,
};

namespace {

template <int Model>
uint32_t pairOverScalar(const OrbitSeed* seed, uint16_t limit) {
  const uint32_t lane0 = scalarKernels[Model](seed, 0, limit);
  const uint32_t lane1 = scalarKernels[Model](seed, 1, limit);
  return lane0 | lane1 << 16;
}

constexpr PairKernel pairsOverScalar[8] = {
    pairOverScalar<0>, pairOverScalar<1>, pairOverScalar<2>, pairOverScalar<3>,
    pairOverScalar<4>, pairOverScalar<5>, pairOverScalar<6>, pairOverScalar<7>,
};

}  // namespace

PairKernel pairFromScalar(ScalarKernel kernel) {
  for (int m = 0; m < 8; ++m) {
    if (scalarKernels[m] == kernel) return pairsOverScalar[m];
  }
  return nullptr;
}
