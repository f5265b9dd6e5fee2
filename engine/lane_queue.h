#pragma once
// The vector batch driver: Groups vectors of Lanes lanes are iterated side by
// side (independent chains hide the latency of each), and a lane whose point
// has escaped or reached the limit takes the next point of the batch at once,
// so the vectors stay full instead of waiting for their slowest lane.
//
// F is a vector record of a SIMD translation unit. Besides +, - and * it needs:
//   F escapeMask(F m)            all bits set in the lanes where m >= 4 (NaN: clear)
//   F operator|(F, F)            bitwise or of masks
//   uint32_t laneBits(F mask)    bit j set when lane j of the mask is set
//   void loadVector(F&, const float* p)               Lanes floats from p
//   F selectLanes(uint32_t bits, F taken, F kept)     taken where bit j is set
//
// Internal linkage, like the step itself: each SIMD unit gets its own copy.
#include <cstdint>

#include "engine/lane_batch.h"
#include "engine/lane_recurrences.h"

namespace {

constexpr uint32_t IdleLane = 0xFFFFFFFFu;

template <typename F, uint32_t Lanes, uint32_t Groups>
struct LaneQueue {
  static_assert(Lanes < 32);
  LaneState<F> state[Groups];
  uint32_t point[Groups * Lanes];  // batch index of the lane's point, or IdleLane
  uint64_t base[Groups * Lanes];   // steps run before the lane's first iterate
  uint32_t next;                   // first point of the batch not yet started
  uint32_t busy;                   // lanes holding a point
};

// Puts points next, next + 1, ... into the lanes of `bits` of group g, in lane
// order; when the batch runs out, the remaining lanes of `bits` go idle at
// z = c = 0, an orbit that stays at 0 in every model and never escapes.
template <typename F, uint32_t Lanes, uint32_t Groups>
void refillLanes(LaneQueue<F, Lanes, Groups>& q, uint32_t g, uint32_t bits, const LaneBatch& batch,
                 uint64_t step) {
  alignas(64) float zr[Lanes] = {}, zi[Lanes] = {}, cr[Lanes] = {}, ci[Lanes] = {};
  for (uint32_t rest = bits; rest != 0; rest &= rest - 1) {
    const uint32_t lane = static_cast<uint32_t>(__builtin_ctz(rest));
    const uint32_t slot = g * Lanes + lane;
    if (q.point[slot] == IdleLane && q.next < batch.n) ++q.busy;
    if (q.point[slot] != IdleLane && q.next >= batch.n) --q.busy;
    if (q.next < batch.n) {
      const uint32_t i = q.next++;
      zr[lane] = batch.zRe[i];
      zi[lane] = batch.zIm[i];
      cr[lane] = batch.cRe[i];
      ci[lane] = batch.cIm[i];
      q.point[slot] = i;
      q.base[slot] = step;
    } else {
      q.point[slot] = IdleLane;
    }
  }
  F vzr, vzi, vcr, vci;
  loadVector(vzr, zr);
  loadVector(vzi, zi);
  loadVector(vcr, cr);
  loadVector(vci, ci);
  LaneState<F>& s = q.state[g];
  const LaneState<F> fresh = startLane(vzr, vzi, vcr, vci);
  s.x = selectLanes(bits, fresh.x, s.x);
  s.y = selectLanes(bits, fresh.y, s.y);
  s.h1x = selectLanes(bits, fresh.h1x, s.h1x);
  s.h1y = selectLanes(bits, fresh.h1y, s.h1y);
  s.h2x = selectLanes(bits, fresh.h2x, s.h2x);
  s.h2y = selectLanes(bits, fresh.h2y, s.h2y);
  s.cx = selectLanes(bits, fresh.cx, s.cx);
  s.cy = selectLanes(bits, fresh.cy, s.cy);
  // The squares of the kept lanes are recomputed from the same x and y: unchanged.
  s.xx = s.x * s.x;
  s.yy = s.y * s.y;
}

// Earliest step at which a busy lane reaches the limit; ~0 when none is busy.
template <typename F, uint32_t Lanes, uint32_t Groups>
uint64_t nextLimitStep(const LaneQueue<F, Lanes, Groups>& q, uint64_t limitSteps) {
  uint64_t earliest = ~uint64_t{0};
  for (uint32_t slot = 0; slot < Groups * Lanes; ++slot) {
    if (q.point[slot] != IdleLane && q.base[slot] + limitSteps < earliest) earliest = q.base[slot] + limitSteps;
  }
  return earliest;
}

// Writes the counts of the lanes that are done after `step` and refills them.
// escaped[g]: the escape bits of group g at this step.
template <typename F, uint32_t Lanes, uint32_t Groups>
void retireLanes(LaneQueue<F, Lanes, Groups>& q, const uint32_t* escaped, bool atLimit, uint64_t limitSteps,
                 uint16_t limit, const LaneBatch& batch, uint64_t step) {
  for (uint32_t g = 0; g < Groups; ++g) {
    uint32_t done = 0;
    for (uint32_t rest = escaped[g]; rest != 0; rest &= rest - 1) {
      const uint32_t lane = static_cast<uint32_t>(__builtin_ctz(rest));
      const uint32_t slot = g * Lanes + lane;
      if (q.point[slot] == IdleLane) continue;
      batch.counts[q.point[slot]] = static_cast<uint16_t>(step - q.base[slot]);
      done |= 1u << lane;
    }
    if (atLimit) {
      for (uint32_t lane = 0; lane < Lanes; ++lane) {
        const uint32_t slot = g * Lanes + lane;
        if (q.point[slot] == IdleLane || (done >> lane & 1) != 0) continue;
        if (q.base[slot] + limitSteps == step) {
          batch.counts[q.point[slot]] = limit;
          done |= 1u << lane;
        }
      }
    }
    if (done != 0) refillLanes(q, g, done, batch, step);
  }
}

// Counts every point of the batch exactly as the plain lane loop does: a lane
// that started after step s computes its k-th iterate at step s + k, escapes
// with count k, or ends with the limit's count after k = L - 1 iterates.
template <uint32_t Model, typename F, uint32_t Lanes, uint32_t Groups>
void countQueued(const LaneBatch& batch, uint16_t limit) {
  if (batch.n == 0) return;
  if (limit == 1) {
    for (uint32_t i = 0; i < batch.n; ++i) batch.counts[i] = 1;
    return;
  }
  // Iterates a lane computes before it stops at the limit: L - 1, with L = 0 as 65536.
  const uint64_t limitSteps = (limit == 0 ? 65536u : limit) - 1u;

  LaneQueue<F, Lanes, Groups> q;
  q.next = 0;
  q.busy = 0;
  for (uint32_t slot = 0; slot < Groups * Lanes; ++slot) q.point[slot] = IdleLane;
  alignas(64) const float zeros[Lanes] = {};
  F zero;
  loadVector(zero, zeros);
  for (uint32_t g = 0; g < Groups; ++g) {
    q.state[g] = startLane(zero, zero, zero, zero);
    refillLanes(q, g, (1u << Lanes) - 1u, batch, 0);
  }

  uint64_t step = 0;
  uint64_t limitCheck = nextLimitStep(q, limitSteps);
  for (;;) {
    // The hot loop works on copies whose address is never taken, so they stay in registers.
    LaneState<F> s[Groups];
#pragma GCC unroll 8
    for (uint32_t g = 0; g < Groups; ++g) s[g] = q.state[g];
    F escape[Groups];
    for (;;) {
      ++step;
#pragma GCC unroll 8
      for (uint32_t g = 0; g < Groups; ++g) {
        advanceLane<Model>(s[g]);
        escape[g] = escapeMask(squaredMagnitude(s[g]));
      }
      F any = escape[0];
#pragma GCC unroll 8
      for (uint32_t g = 1; g < Groups; ++g) any = any | escape[g];
      if (laneBits(any) != 0 || step == limitCheck) break;
    }
    uint32_t escaped[Groups];
#pragma GCC unroll 8
    for (uint32_t g = 0; g < Groups; ++g) {
      q.state[g] = s[g];
      escaped[g] = laneBits(escape[g]);
    }
    const bool atLimit = step == limitCheck;
    retireLanes(q, escaped, atLimit, limitSteps, limit, batch, step);
    if (q.busy == 0) return;
    // Lanes that start later stop later, so the earliest limit step only moves
    // when it is reached.
    if (atLimit) limitCheck = nextLimitStep(q, limitSteps);
  }
}

}  // namespace
