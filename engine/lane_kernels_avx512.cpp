// The lane kernels on 512-bit AVX-512 vectors. The narrower forms move whole
// groups of lanes in and out; here every point first runs a few steps with
// fifteen neighbours (most points of a frame escape there and are counted in
// order), and those still running wait in a store for a lane of their own:
// every lane of the two or three vectors in flight takes a waiting point as
// soon as it is seen to be done, looked at every few steps, so no lane waits
// for its neighbours. Compiled with AVX-512 F, DQ, BW and VL (never FMA: each
// product is rounded on its own, as in the plain form); run only where the
// dispatcher allows it.
#include "engine/lane_forms.h"

#ifdef VORLITH_HAS_AVX512_LANES

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "engine/lane_recurrences.h"

namespace {

// Every step on the vectors in flight is inlined: a call would spill them.
#define VORLITH_AVX512_INLINE __attribute__((always_inline)) inline

constexpr uint32_t Lanes = 16;
constexpr __mmask16 AllLanes = 0xFFFF;
// Steps every point runs before it takes a lane, sixteen points side by side:
// most points of a frame escape within them (a quarter to a half at the first
// step) and are counted there, in order, with no lane to refill.
constexpr uint32_t FirstSteps = 3;
// Vectors of points side by side in the first steps: independent chains, as
// many as the registers hold (points with their own c in the recurrences that
// add c * z(n-2) carry eleven vectors each).
constexpr uint32_t MostFirstVectors = 3;
template <uint32_t Model, bool SharedC>
constexpr uint32_t firstVectors() {
  return !SharedC && addsScaledHistory(Model) ? 2 : 3;
}
// Steps between two looks at the lanes. A lane that escapes runs on until the
// look (its tally stops, so its count stays exact): longer windows waste steps
// on short orbits, shorter ones look more often.
constexpr uint32_t WindowSteps = 6;
// Each lane's tally word holds the index of its point within the slice in the
// high half and the iterates computed in the low half; a batch is counted in
// slices short enough for the index to fit.
constexpr uint32_t SlicePoints = 65536;
// Tally words of finished points kept before their counts are written out.
constexpr uint32_t FinishedCapacity = 1024;
constexpr uint32_t MostVectors = 3;
// Points that have run their first steps are stored until this many wait.
constexpr uint32_t StoreFill = 256;
constexpr uint32_t StoreCapacity = StoreFill + (MostVectors + MostFirstVectors) * Lanes + Lanes;

// Sixteen f32 lanes; a record rather than the bare vector type, whose
// alignment attribute would be lost as a template argument.
struct F {
  __m512 v;
};

inline F operator+(F a, F b) { return {_mm512_add_ps(a.v, b.v)}; }
inline F operator-(F a, F b) { return {_mm512_sub_ps(a.v, b.v)}; }
inline F operator*(F a, F b) { return {_mm512_mul_ps(a.v, b.v)}; }

// One vector of lanes. After each look every held lane is running.
struct LaneVector {
  LaneState<F> s;
  __m512i tally;
  __mmask16 running;  // holds a point that has neither escaped nor reached the limit
  __mmask16 held;     // held a point at the last look
  uint32_t most;      // no running lane has computed more iterates than this
};

// Points waiting for a lane, with everything needed to go on: those that ran
// their first steps without escaping, and at the end of a slice the lanes of
// vectors that are given up. Read at `read`, appended at `write`; the arrays
// have a vector's room beyond, so whole vectors are read and written.
struct LaneStore {
  uint32_t read, write;
  uint32_t most;  // no stored point has computed more iterates than this
  alignas(64) float x[StoreCapacity];
  alignas(64) float y[StoreCapacity];
  alignas(64) float h1x[StoreCapacity];
  alignas(64) float h1y[StoreCapacity];
  alignas(64) float h2x[StoreCapacity];
  alignas(64) float h2y[StoreCapacity];
  alignas(64) float cx[StoreCapacity];
  alignas(64) float cy[StoreCapacity];
  alignas(64) uint32_t tally[StoreCapacity];
};

// One slice of a batch: its points, the tally words of points finished in
// lanes (written out in bulk), and the points waiting for a lane.
struct SliceWork {
  const float* zRe;
  const float* zIm;
  const float* cRe;
  const float* cIm;
  uint16_t* counts;
  uint32_t n;
  uint32_t next;  // first point that has not run its first steps
  uint32_t limitSteps;  // iterates after which a point stops at the limit: L - 1
  uint16_t limit;
  F cx, cy;  // the one c of every point, where they share it
  uint32_t finished;
  uint32_t finishedWords[FinishedCapacity + MostVectors * Lanes];
  LaneStore store;
};

inline uint32_t countLanes(__mmask16 bits) { return static_cast<uint32_t>(_mm_popcnt_u32(bits)); }

inline __mmask16 firstLanes(uint32_t count) { return static_cast<__mmask16>((1u << count) - 1u); }

// The lowest `count` lanes of `bits`, which has more than that.
inline __mmask16 lowestLanes(__mmask16 bits, uint32_t count) {
  uint32_t kept = bits;
  while (countLanes(static_cast<__mmask16>(kept)) > count) kept &= ~(1u << (31 - __builtin_clz(kept)));
  return static_cast<__mmask16>(kept);
}

// A whole vector from memory, kept a register load: GCC would otherwise fold it
// into the expand that takes it, and expanding straight from memory is many
// times slower on AMD's processors.
inline __m512 loadForExpand(const float* p) {
  __m512 v = _mm512_loadu_ps(p);
  __asm__("" : "+v"(v));
  return v;
}

inline __m512i loadForExpand(const uint32_t* p) {
  __m512i v = _mm512_loadu_si512(p);
  __asm__("" : "+v"(v));
  return v;
}

inline void writeFinished(SliceWork& w) {
  for (uint32_t i = 0; i < w.finished; ++i) {
    const uint32_t word = w.finishedWords[i];
    w.counts[word >> 16] = static_cast<uint16_t>(word);
  }
  w.finished = 0;
}

// Largest iterate count among the running lanes (0 when none runs). The
// zero-masking forms: GCC 12's unmasked ones start from an undefined vector
// and warn about it.
inline uint32_t mostIterates(const LaneVector& v) {
  __m512i m = _mm512_maskz_and_epi32(v.running, v.tally, _mm512_set1_epi32(0xFFFF));
  m = _mm512_maskz_max_epu32(AllLanes, m, _mm512_maskz_shuffle_i32x4(AllLanes, m, m, 0x4E));
  m = _mm512_maskz_max_epu32(AllLanes, m, _mm512_maskz_shuffle_i32x4(AllLanes, m, m, 0xB1));
  m = _mm512_maskz_max_epu32(AllLanes, m, _mm512_maskz_shuffle_epi32(AllLanes, m, _MM_PERM_BADC));
  m = _mm512_maskz_max_epu32(AllLanes, m, _mm512_maskz_shuffle_epi32(AllLanes, m, _MM_PERM_CDAB));
  return static_cast<uint32_t>(_mm512_cvtsi512_si32(m));
}

template <bool SharedC>
VORLITH_AVX512_INLINE LaneVector emptyVector(F cx, F cy) {
  const F zero{_mm512_setzero_ps()};
  LaneVector v;
  v.s = startLane(zero, zero, SharedC ? cx : zero, SharedC ? cy : zero);
  v.tally = _mm512_setzero_si512();
  v.running = 0;
  v.held = 0;
  v.most = 0;
  return v;
}

// One step of every lane. Only running lanes count it; the others run on
// harmlessly until the next look. Where the points share c, the vectors take
// it from the caller, so that it is held once for all of them.
template <uint32_t Model, bool SharedC>
VORLITH_AVX512_INLINE void stepVector(LaneVector& v, F sharedCx, F sharedCy) {
  v.tally = _mm512_mask_add_epi32(v.tally, v.running, v.tally, _mm512_set1_epi32(1));
  if constexpr (SharedC) {
    v.s.cx = sharedCx;
    v.s.cy = sharedCy;
  }
  advanceLane<Model>(v.s);
  // Not (m >= 4), true for NaN: a NaN orbit never escapes.
  v.running = _mm512_mask_cmp_ps_mask(v.running, squaredMagnitude(v.s).v, _mm512_set1_ps(4.0f), _CMP_NGE_UQ);
}

inline void storeLanes(float* to, F values, __mmask16 lanes) {
  _mm512_storeu_ps(to, _mm512_maskz_compress_ps(lanes, values.v));
}

// Appends the lanes of `lanes` to the store, in lane order.
template <uint32_t Model, bool SharedC>
VORLITH_AVX512_INLINE void storeLanes(LaneStore& store, const LaneVector& v, __mmask16 lanes, uint32_t most) {
  const uint32_t at = store.write;
  storeLanes(store.x + at, v.s.x, lanes);
  storeLanes(store.y + at, v.s.y, lanes);
  storeLanes(store.h1x + at, v.s.h1x, lanes);
  storeLanes(store.h1y + at, v.s.h1y, lanes);
  if constexpr (addsScaledHistory(Model)) {
    storeLanes(store.h2x + at, v.s.h2x, lanes);
    storeLanes(store.h2y + at, v.s.h2y, lanes);
  }
  if constexpr (!SharedC) {
    storeLanes(store.cx + at, v.s.cx, lanes);
    storeLanes(store.cy + at, v.s.cy, lanes);
  }
  _mm512_storeu_si512(store.tally + at, _mm512_maskz_compress_epi32(lanes, v.tally));
  store.write = at + countLanes(lanes);
  store.most = most > store.most ? most : store.most;
}

// The lanes of `free` take stored points, as many as there are.
template <uint32_t Model, bool SharedC>
VORLITH_AVX512_INLINE void takeLanes(LaneStore& store, LaneVector& v, __mmask16 free) {
  const uint32_t waiting = store.write - store.read;
  uint32_t count = countLanes(free);
  __mmask16 fill = free;
  if (count > waiting) {
    fill = lowestLanes(free, waiting);
    count = waiting;
  }
  v.running |= fill;
  v.held = v.running;
  if (count == 0) return;
  const uint32_t at = store.read;
  store.read = at + count;
  LaneState<F>& s = v.s;
  s.x.v = _mm512_mask_expand_ps(s.x.v, fill, loadForExpand(store.x + at));
  s.y.v = _mm512_mask_expand_ps(s.y.v, fill, loadForExpand(store.y + at));
  s.xx.v = _mm512_mask_mul_ps(s.xx.v, fill, s.x.v, s.x.v);
  s.yy.v = _mm512_mask_mul_ps(s.yy.v, fill, s.y.v, s.y.v);
  s.h1x.v = _mm512_mask_expand_ps(s.h1x.v, fill, loadForExpand(store.h1x + at));
  s.h1y.v = _mm512_mask_expand_ps(s.h1y.v, fill, loadForExpand(store.h1y + at));
  if constexpr (addsScaledHistory(Model)) {
    s.h2x.v = _mm512_mask_expand_ps(s.h2x.v, fill, loadForExpand(store.h2x + at));
    s.h2y.v = _mm512_mask_expand_ps(s.h2y.v, fill, loadForExpand(store.h2y + at));
  }
  if constexpr (!SharedC) {
    s.cx.v = _mm512_mask_expand_ps(s.cx.v, fill, loadForExpand(store.cx + at));
    s.cy.v = _mm512_mask_expand_ps(s.cy.v, fill, loadForExpand(store.cy + at));
  }
  v.tally = _mm512_mask_expand_epi32(v.tally, fill, loadForExpand(store.tally + at));
  v.most = store.most > v.most ? store.most : v.most;
}

// Runs the first steps of the next points, sixteen at a time, until the store
// holds StoreFill points or the slice has no more. Points that escape (or
// reach the limit) there are counted at once; the others are stored.
template <uint32_t Model, bool SharedC>
__attribute__((noinline)) void fillStore(SliceWork& w) {
  LaneStore& store = w.store;
  // The points still waiting go to the front first.
  const uint32_t waiting = store.write - store.read;
  for (uint32_t i = 0; i < waiting; i += Lanes) {
    _mm512_storeu_ps(store.x + i, _mm512_loadu_ps(store.x + store.read + i));
    _mm512_storeu_ps(store.y + i, _mm512_loadu_ps(store.y + store.read + i));
    _mm512_storeu_ps(store.h1x + i, _mm512_loadu_ps(store.h1x + store.read + i));
    _mm512_storeu_ps(store.h1y + i, _mm512_loadu_ps(store.h1y + store.read + i));
    if constexpr (addsScaledHistory(Model)) {
      _mm512_storeu_ps(store.h2x + i, _mm512_loadu_ps(store.h2x + store.read + i));
      _mm512_storeu_ps(store.h2y + i, _mm512_loadu_ps(store.h2y + store.read + i));
    }
    if constexpr (!SharedC) {
      _mm512_storeu_ps(store.cx + i, _mm512_loadu_ps(store.cx + store.read + i));
      _mm512_storeu_ps(store.cy + i, _mm512_loadu_ps(store.cy + store.read + i));
    }
    _mm512_storeu_si512(store.tally + i, _mm512_loadu_si512(store.tally + store.read + i));
  }
  store.read = 0;
  store.write = waiting;

  const uint32_t steps = FirstSteps < w.limitSteps ? FirstSteps : w.limitSteps;
  const bool allEnd = steps == w.limitSteps;
  const __m512i limitWord = _mm512_set1_epi32(w.limit);
  while (store.write < StoreFill && w.next < w.n) {
    // Vectors of points side by side: independent chains.
    constexpr uint32_t FirstVectors = firstVectors<Model, SharedC>();
    LaneVector v[FirstVectors];
    uint32_t at[FirstVectors];
    __mmask16 lanes[FirstVectors];
#pragma GCC unroll 4
    for (uint32_t i = 0; i < FirstVectors; ++i) {
      at[i] = w.next;
      const uint32_t left = w.n - at[i];
      const uint32_t count = left < Lanes ? left : Lanes;
      lanes[i] = firstLanes(count);
      w.next = at[i] + count;
      F zr, zi, cr = w.cx, ci = w.cy;
      if (count == Lanes) {
        zr.v = _mm512_loadu_ps(w.zRe + at[i]);
        zi.v = _mm512_loadu_ps(w.zIm + at[i]);
        if constexpr (!SharedC) {
          cr.v = _mm512_loadu_ps(w.cRe + at[i]);
          ci.v = _mm512_loadu_ps(w.cIm + at[i]);
        }
      } else {
        zr.v = _mm512_maskz_loadu_ps(lanes[i], w.zRe + at[i]);
        zi.v = _mm512_maskz_loadu_ps(lanes[i], w.zIm + at[i]);
        if constexpr (!SharedC) {
          cr.v = _mm512_maskz_loadu_ps(lanes[i], w.cRe + at[i]);
          ci.v = _mm512_maskz_loadu_ps(lanes[i], w.cIm + at[i]);
        }
      }
      v[i].s = startLane(zr, zi, cr, ci);
      // Point at + j in lane j, with no iterates yet.
      v[i].tally = _mm512_add_epi32(
          _mm512_set1_epi32(static_cast<int>(at[i] << 16)),
          _mm512_setr_epi32(0 << 16, 1 << 16, 2 << 16, 3 << 16, 4 << 16, 5 << 16, 6 << 16, 7 << 16, 8 << 16,
                            9 << 16, 10 << 16, 11 << 16, 12 << 16, 13 << 16, 14 << 16, 15 << 16));
      v[i].running = lanes[i];
    }
    for (uint32_t k = 0; k < steps; ++k) {
#pragma GCC unroll 4
      for (uint32_t i = 0; i < FirstVectors; ++i) stepVector<Model, SharedC>(v[i], w.cx, w.cy);
    }
#pragma GCC unroll 4
    for (uint32_t i = 0; i < FirstVectors; ++i) {
      // Escaped lanes hold their count in the tally's low half; at the limit,
      // the count is the limit itself (0 standing for 65536).
      __m512i counts = v[i].tally;
      __mmask16 ended = lanes[i] & ~v[i].running;
      if (allEnd) {
        counts = _mm512_mask_mov_epi32(counts, v[i].running, limitWord);
        ended = lanes[i];
      }
      _mm256_mask_storeu_epi16(w.counts + at[i], ended, _mm512_maskz_cvtepi32_epi16(AllLanes, counts));
      if (!allEnd) storeLanes<Model, SharedC>(store, v[i], v[i].running, steps);
    }
  }
}

// The look after a window: lanes that reached the limit stop there, the
// counts of the finished lanes are noted, and their lanes take stored points.
template <uint32_t Model, bool SharedC>
VORLITH_AVX512_INLINE void lookAt(SliceWork& w, uint32_t limitSteps, LaneVector& v) {
  bool recount = false;
  if (v.most >= limitSteps) {
    const __m512i iterates = _mm512_and_si512(v.tally, _mm512_set1_epi32(0xFFFF));
    const __mmask16 atLimit =
        _mm512_mask_cmpeq_epi32_mask(v.running, iterates, _mm512_set1_epi32(static_cast<int>(limitSteps)));
    // Their count is the limit itself (0 stands for 65536).
    v.tally = _mm512_mask_ternarylogic_epi32(v.tally, atLimit, _mm512_set1_epi32(static_cast<int>(0xFFFF0000u)),
                                             _mm512_set1_epi32(w.limit), 0xEA);
    v.running &= ~atLimit;
    recount = true;
  }
  const __mmask16 ended = v.held & ~v.running;
  if (ended != 0) {
    _mm512_storeu_si512(w.finishedWords + w.finished, _mm512_maskz_compress_epi32(ended, v.tally));
    w.finished += countLanes(ended);
    if (v.running == 0) {
      v.most = 0;
      recount = false;
    }
    takeLanes<Model, SharedC>(w.store, v, ended);
  }
  if (recount) v.most = mostIterates(v);
}

// Runs V vectors until the slice is done. Once every point has left the store
// and the lanes still held fit fewer vectors, they go back to the store and
// V - 1 vectors take them: the last long orbits of a slice do not keep idle
// lanes busy. The vectors are locals whose address is never taken, so they
// stay in registers.
template <uint32_t Model, bool SharedC, uint32_t V>
__attribute__((noinline)) void runVectors(SliceWork& w) {
  static_assert(V >= 1 && V <= MostVectors);
  LaneVector v[V];
  const uint32_t limitSteps = w.limitSteps;
  const F cx = w.cx;
  const F cy = w.cy;
  if (w.store.write - w.store.read < V * Lanes && w.next < w.n) fillStore<Model, SharedC>(w);
#pragma GCC unroll 4
  for (uint32_t i = 0; i < V; ++i) {
    v[i] = emptyVector<SharedC>(cx, cy);
    takeLanes<Model, SharedC>(w.store, v[i], AllLanes);
  }
  for (;;) {
    // No running lane may pass the limit inside a window.
    uint32_t steps = WindowSteps;
#pragma GCC unroll 4
    for (uint32_t i = 0; i < V; ++i) {
      const uint32_t room = limitSteps - v[i].most;
      steps = room < steps ? room : steps;
    }
    if (steps == WindowSteps) {
#pragma GCC unroll 16
      for (uint32_t k = 0; k < WindowSteps; ++k) {
#pragma GCC unroll 4
        for (uint32_t i = 0; i < V; ++i) stepVector<Model, SharedC>(v[i], cx, cy);
      }
    } else {
      for (uint32_t k = 0; k < steps; ++k) {
#pragma GCC unroll 4
        for (uint32_t i = 0; i < V; ++i) stepVector<Model, SharedC>(v[i], cx, cy);
      }
    }
    // Enough points stored for every look of this window.
    if (w.store.write - w.store.read < V * Lanes && w.next < w.n) fillStore<Model, SharedC>(w);
#pragma GCC unroll 4
    for (uint32_t i = 0; i < V; ++i) {
      if (v[i].held != 0) v[i].most += steps;
      lookAt<Model, SharedC>(w, limitSteps, v[i]);
    }
    if (w.finished >= FinishedCapacity) writeFinished(w);
    if (w.next == w.n && w.store.read == w.store.write) {
      uint32_t held = 0;
#pragma GCC unroll 4
      for (uint32_t i = 0; i < V; ++i) held += countLanes(v[i].held);
      if (held == 0) return;
      if constexpr (V > 1) {
        if (held <= (V - 1) * Lanes) {
          w.store.read = w.store.write = 0;
#pragma GCC unroll 4
          for (uint32_t i = 0; i < V; ++i) storeLanes<Model, SharedC>(w.store, v[i], v[i].held, v[i].most);
          runVectors<Model, SharedC, V - 1>(w);
          return;
        }
      }
    }
  }
}

// Vectors in flight: as many as the 32 registers hold with the step's own
// temporaries. The recurrences that add c * z(n-2) carry two more vectors per
// lane, and so do points with their own c.
template <uint32_t Model, bool SharedC>
constexpr uint32_t vectorsInFlight() {
  return SharedC && !addsScaledHistory(Model) ? 3 : 2;
}

template <uint32_t Model, bool SharedC>
void countWith(const LaneBatch& batch, uint16_t limit) {
  SliceWork w;
  w.limit = limit;
  w.limitSteps = (limit == 0 ? 65536u : limit) - 1u;
  w.cx.v = _mm512_set1_ps(batch.n != 0 ? batch.cRe[0] : 0.0f);
  w.cy.v = _mm512_set1_ps(batch.n != 0 ? batch.cIm[0] : 0.0f);
  w.finished = 0;
  for (uint32_t first = 0; first < batch.n; first += SlicePoints) {
    w.zRe = batch.zRe + first;
    w.zIm = batch.zIm + first;
    w.cRe = batch.cRe + first;
    w.cIm = batch.cIm + first;
    w.counts = batch.counts + first;
    w.n = batch.n - first < SlicePoints ? batch.n - first : SlicePoints;
    w.next = 0;
    w.store.read = w.store.write = w.store.most = 0;
    runVectors<Model, SharedC, vectorsInFlight<Model, SharedC>()>(w);
    writeFinished(w);
  }
}

// Whether every point has the c of the first, bit for bit.
bool sharesOneC(const LaneBatch& batch) {
  if (batch.n == 0) return true;
  int32_t re0Bits, im0Bits;
  std::memcpy(&re0Bits, batch.cRe, 4);
  std::memcpy(&im0Bits, batch.cIm, 4);
  const __m512i re0 = _mm512_set1_epi32(re0Bits);
  const __m512i im0 = _mm512_set1_epi32(im0Bits);
  for (uint32_t i = 0; i < batch.n; i += Lanes) {
    const __mmask16 lanes = batch.n - i >= Lanes ? AllLanes : firstLanes(batch.n - i);
    const __m512i re = _mm512_maskz_loadu_epi32(lanes, batch.cRe + i);
    const __m512i im = _mm512_maskz_loadu_epi32(lanes, batch.cIm + i);
    if ((_mm512_mask_cmpneq_epi32_mask(lanes, re, re0) | _mm512_mask_cmpneq_epi32_mask(lanes, im, im0)) != 0) {
      return false;
    }
  }
  return true;
}

template <uint32_t Model>
void countBatch(const LaneBatch& batch, uint16_t limit) {
  if (limit == 1) {
    for (uint32_t i = 0; i < batch.n; ++i) batch.counts[i] = 1;
    return;
  }
  if (batch.oneC || sharesOneC(batch)) {
    countWith<Model, true>(batch, limit);
  } else {
    countWith<Model, false>(batch, limit);
  }
}

#undef VORLITH_AVX512_INLINE

}  // namespace

const LaneBatchKernel avx512LaneKernels[8] = {
    countBatch<0>, countBatch<1>, countBatch<2>, countBatch<3>,
    countBatch<4>, countBatch<5>, countBatch<6>, countBatch<7>,
};

#endif
