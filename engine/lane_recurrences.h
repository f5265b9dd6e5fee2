#pragma once
// One step of each model's recurrence, written once over a number type F: float
// for the plain form, a vector record with lane-wise +, - and * for the SIMD
// forms. Every form therefore performs the same f32 operations in the same
// order, which is what makes their counts identical lane for lane.
//
// Everything here has internal linkage on purpose: the SIMD translation units
// are compiled for other instruction sets, and a shared inline instantiation
// could otherwise be picked by the linker for code that runs on any processor.
#include <cstdint>

namespace {

// The vector drivers need every step inlined: a call would spill their state.
#define VORLITH_LANE_INLINE __attribute__((always_inline)) inline

constexpr uint32_t LaneModelCount = 8;

// Exponent of z(n) and formula family (1: adds c, 9: adds c * z(n-2)) per model.
constexpr uint32_t lanePower(uint32_t model) {
  constexpr uint32_t powers[LaneModelCount] = {2, 3, 4, 6, 8, 4, 8, 3};
  return powers[model];
}
constexpr bool addsScaledHistory(uint32_t model) { return model >= 5; }

// The iterate z(n) = x + iy with what the next step needs.
template <typename F>
struct LaneState {
  F x, y;
  F xx, yy;    // x * x and y * y, formed once for the escape test and reused
  F h1x, h1y;  // z(n-1)
  F h2x, h2y;  // z(n-2), used by family 9 only
  F cx, cy;
};

// z(0) with z(-1) = z(-2) = z(0).
template <typename F>
VORLITH_LANE_INLINE LaneState<F> startLane(F zr, F zi, F cr, F ci) {
  return LaneState<F>{zr, zi, zr * zr, zi * zi, zr, zi, zr, zi, cr, ci};
}

// P = z^p from x, y and their squares, with a = x^2 - y^2 and b = 2xy.
// Power 6 is (z * z^2)^2.
template <uint32_t P, typename F>
VORLITH_LANE_INLINE void powerTerm(F x, F y, F xx, F yy, F& pr, F& pi) {
  const F a = xx - yy;
  const F b = (x + x) * y;
  if constexpr (P == 2) {
    pr = a;
    pi = b;
  } else if constexpr (P == 3) {
    pr = x * a - y * b;
    pi = x * b + y * a;
  } else if constexpr (P == 4) {
    pr = a * a - b * b;
    pi = (a + a) * b;
  } else if constexpr (P == 6) {
    const F u = x * a - y * b;
    const F v = x * b + y * a;
    pr = u * u - v * v;
    pi = (u + u) * v;
  } else {
    static_assert(P == 8);
    const F A = a * a - b * b;
    const F B = (a + a) * b;
    pr = A * A - B * B;
    pi = (A + A) * B;
  }
}

// z(n+1) = (P + z(n-1)) + c, or + c * z(n-2), from z(n) and its squares xx, yy.
// c is passed in, so that lanes sharing one c can keep it once for all.
template <uint32_t Model, typename F>
VORLITH_LANE_INLINE void stepOrbit(LaneState<F>& s, F xx, F yy, F cx, F cy) {
  F pr, pi;
  powerTerm<lanePower(Model)>(s.x, s.y, xx, yy, pr, pi);
  F nx, ny;
  if constexpr (addsScaledHistory(Model)) {
    nx = (pr + s.h1x) + (cx * s.h2x - cy * s.h2y);
    ny = (pi + s.h1y) + (cx * s.h2y + cy * s.h2x);
    s.h2x = s.h1x;
    s.h2y = s.h1y;
  } else {
    nx = (pr + s.h1x) + cx;
    ny = (pi + s.h1y) + cy;
  }
  s.h1x = s.x;
  s.h1y = s.y;
  s.x = nx;
  s.y = ny;
}

// One step, the squares carried from the escape test into the next step.
template <uint32_t Model, typename F>
VORLITH_LANE_INLINE void advanceLane(LaneState<F>& s) {
  stepOrbit<Model>(s, s.xx, s.yy, s.cx, s.cy);
  s.xx = s.x * s.x;
  s.yy = s.y * s.y;
}

// The same step for forms short of registers: the squares of z(n) are formed
// again from x and y instead of being carried, which gives the same values.
// Returns |z(n+1)|^2; s.xx and s.yy are left stale.
// cx, cy: the lane's c, held by the caller.
template <uint32_t Model, typename F>
VORLITH_LANE_INLINE F advanceLaneSquaring(LaneState<F>& s, F cx, F cy) {
  stepOrbit<Model>(s, s.x * s.x, s.y * s.y, cx, cy);
  return s.x * s.x + s.y * s.y;
}

// |z|^2 of the current iterate; the lane escapes when this is >= 4 (NaN does not).
template <typename F>
VORLITH_LANE_INLINE F squaredMagnitude(const LaneState<F>& s) {
  return s.xx + s.yy;
}

// Escape count of one point, every value a float: the definition every form
// matches. k is 16 bits wide, so a limit of 0 lets it run through 65535 and
// wrap to 0, the count of a point that never escapes.
template <uint32_t Model>
uint16_t countLane(float zr, float zi, float cr, float ci, uint16_t limit) {
  LaneState<float> s = startLane(zr, zi, cr, ci);
  for (uint16_t k = 1; k != limit; ++k) {
    advanceLane<Model>(s);
    if (squaredMagnitude(s) >= 4.0f) return k;
  }
  return limit;
}

}  // namespace

#undef VORLITH_LANE_INLINE
