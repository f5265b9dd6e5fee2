// The lane kernels on 512-bit AVX-512 vectors. The narrower forms move whole
// groups of lanes in and out; here every lane takes its next point as soon as
// it is seen to be done, so no lane waits for its neighbours and nothing is set
// aside: two or three vectors of sixteen lanes in flight, a look at the lanes
// every few steps. Compiled with AVX-512 F, DQ, BW and VL (never FMA: each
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
// Steps between two looks at the lanes. A lane that escapes runs on until the
// look (its tally stops, so its count stays exact): longer windows waste steps
// on short orbits, shorter ones look more often.
constexpr uint32_t WindowSteps = 4;
// Each lane's tally word holds the index of its point within the slice in the
// high half and the iterates computed in the low half; a batch is counted in
// slices short enough for the index to fit.
constexpr uint32_t SlicePoints = 65536;
// Tally words of finished points kept before their counts are written out.
constexpr uint32_t FinishedCapacity = 1024;
constexpr uint32_t MostVectors = 3;
constexpr uint32_t ParkedCapacity = MostVectors * Lanes + Lanes;

// Sixteen f32 lanes; a record rather than the bare vector type, whose
// alignment attribute would be lost as a template argument.
struct F {
  __m512 v;
};

inline F operator+(F a, F b) { return {_mm512_add_ps(a.v, b.v)}; }
inline F operator-(F a, F b) { return {_mm512_sub_ps(a.v, b.v)}; }
inline F operator*(F a, F b) { return {_mm512_mul_ps(a.v, b.v)}; }

// One vector of lanes in flight. After each look every held lane is running.
struct LaneVector {
  LaneState<F> s;
  __m512i tally;
  __mmask16 running;  // holds a point that has neither escaped nor reached the limit
  __mmask16 held;     // held a point at the last look
  uint32_t most;      // no running lane has computed more iterates than this
};

// Where the vectors in flight take points from and note finished counts: the
// scalars they touch at every look, a local of the driver so that they stay in
// registers.
struct Feed {
  const float* zRe;
  const float* zIm;
  const float* cRe;
  const float* cIm;
  uint32_t next;  // first point not yet taken
  uint32_t n;
  uint32_t finished;  // tally words noted
};

// One slice of a batch, with the tally words of finished points not yet
// written out and the lanes parked while fewer vectors take over at the end of
// the slice.
struct SliceWork {
  Feed feed;  // between runs of the driver
  uint16_t* counts;
  uint32_t limitSteps;  // iterates after which a point stops at the limit: L - 1
  uint16_t limit;
  F cx, cy;  // the one c of every point, where they share it
  uint32_t finishedWords[FinishedCapacity + MostVectors * Lanes];
  uint32_t parked;
  alignas(64) float parkedX[ParkedCapacity];
  alignas(64) float parkedY[ParkedCapacity];
  alignas(64) float parkedH1x[ParkedCapacity];
  alignas(64) float parkedH1y[ParkedCapacity];
  alignas(64) float parkedH2x[ParkedCapacity];
  alignas(64) float parkedH2y[ParkedCapacity];
  alignas(64) float parkedCx[ParkedCapacity];
  alignas(64) float parkedCy[ParkedCapacity];
  alignas(64) uint32_t parkedTally[ParkedCapacity];
};

inline uint32_t countLanes(__mmask16 bits) { return static_cast<uint32_t>(_mm_popcnt_u32(bits)); }

inline __mmask16 firstLanes(uint32_t count) { return static_cast<__mmask16>((1u << count) - 1u); }

// The lowest `count` lanes of `bits`, which has more than that.
inline __mmask16 lowestLanes(__mmask16 bits, uint32_t count) {
  uint32_t kept = bits;
  while (countLanes(static_cast<__mmask16>(kept)) > count) kept &= ~(1u << (31 - __builtin_clz(kept)));
  return static_cast<__mmask16>(kept);
}

// Sixteen floats from p, or the first `left` of them (the others zero) where
// the array ends sooner. Kept a register load: GCC would otherwise fold it into
// the expand that takes it, and expanding straight from memory is many times
// slower on AMD's processors.
inline __m512 loadPoints(const float* p, uint32_t left) {
  __m512 v = left >= Lanes ? _mm512_loadu_ps(p) : _mm512_maskz_loadu_ps(firstLanes(left), p);
  __asm__("" : "+v"(v));
  return v;
}

inline void writeFinished(SliceWork& w, Feed& f) {
  for (uint32_t i = 0; i < f.finished; ++i) {
    const uint32_t word = w.finishedWords[i];
    w.counts[word >> 16] = static_cast<uint16_t>(word);
  }
  f.finished = 0;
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
VORLITH_AVX512_INLINE LaneVector emptyVector(const SliceWork& w) {
  const F zero{_mm512_setzero_ps()};
  LaneVector v;
  v.s = startLane(zero, zero, SharedC ? w.cx : zero, SharedC ? w.cy : zero);
  v.tally = _mm512_setzero_si512();
  v.running = 0;
  v.held = 0;
  v.most = 0;
  return v;
}

// The lanes of `free` take the next points of the slice, as many as are left.
template <uint32_t Model, bool SharedC>
VORLITH_AVX512_INLINE void takePoints(Feed& f, LaneVector& v, __mmask16 free) {
  const uint32_t left = f.n - f.next;
  uint32_t count = countLanes(free);
  __mmask16 fill = free;
  if (count > left) {
    fill = lowestLanes(free, left);
    count = left;
  }
  v.running |= fill;
  v.held = v.running;
  if (count == 0) return;
  const uint32_t at = f.next;
  f.next = at + count;
  LaneState<F>& s = v.s;
  // z(0), with z(-1) = z(-2) = z(0), as startLane sets them.
  s.x.v = _mm512_mask_expand_ps(s.x.v, fill, loadPoints(f.zRe + at, left));
  s.y.v = _mm512_mask_expand_ps(s.y.v, fill, loadPoints(f.zIm + at, left));
  s.xx.v = _mm512_mask_mul_ps(s.xx.v, fill, s.x.v, s.x.v);
  s.yy.v = _mm512_mask_mul_ps(s.yy.v, fill, s.y.v, s.y.v);
  s.h1x.v = _mm512_mask_mov_ps(s.h1x.v, fill, s.x.v);
  s.h1y.v = _mm512_mask_mov_ps(s.h1y.v, fill, s.y.v);
  if constexpr (addsScaledHistory(Model)) {
    s.h2x.v = _mm512_mask_mov_ps(s.h2x.v, fill, s.x.v);
    s.h2y.v = _mm512_mask_mov_ps(s.h2y.v, fill, s.y.v);
  }
  if constexpr (!SharedC) {
    s.cx.v = _mm512_mask_expand_ps(s.cx.v, fill, loadPoints(f.cRe + at, left));
    s.cy.v = _mm512_mask_expand_ps(s.cy.v, fill, loadPoints(f.cIm + at, left));
  }
  // Point at + j goes to the j-th lane of fill, with no iterates yet.
  const __m512i indices = _mm512_add_epi32(
      _mm512_set1_epi32(static_cast<int>(at << 16)),
      _mm512_setr_epi32(0 << 16, 1 << 16, 2 << 16, 3 << 16, 4 << 16, 5 << 16, 6 << 16, 7 << 16, 8 << 16, 9 << 16,
                        10 << 16, 11 << 16, 12 << 16, 13 << 16, 14 << 16, 15 << 16));
  v.tally = _mm512_mask_expand_epi32(v.tally, fill, indices);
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

// The look after a window: lanes that reached the limit stop there, the
// counts of the finished lanes are noted, and their lanes take new points.
template <uint32_t Model, bool SharedC>
VORLITH_AVX512_INLINE void lookAt(SliceWork& w, Feed& f, uint32_t limitSteps, LaneVector& v) {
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
    _mm512_storeu_si512(w.finishedWords + f.finished, _mm512_maskz_compress_epi32(ended, v.tally));
    f.finished += countLanes(ended);
    if (v.running == 0) {
      v.most = 0;
      recount = false;
    }
    takePoints<Model, SharedC>(f, v, ended);
  }
  if (recount) v.most = mostIterates(v);
}

inline void parkLanes(float* to, F values, __mmask16 lanes) {
  _mm512_storeu_ps(to, _mm512_maskz_compress_ps(lanes, values.v));
}

template <uint32_t Model, bool SharedC>
VORLITH_AVX512_INLINE void park(SliceWork& w, const LaneVector& v) {
  const uint32_t at = w.parked;
  parkLanes(w.parkedX + at, v.s.x, v.held);
  parkLanes(w.parkedY + at, v.s.y, v.held);
  parkLanes(w.parkedH1x + at, v.s.h1x, v.held);
  parkLanes(w.parkedH1y + at, v.s.h1y, v.held);
  if constexpr (addsScaledHistory(Model)) {
    parkLanes(w.parkedH2x + at, v.s.h2x, v.held);
    parkLanes(w.parkedH2y + at, v.s.h2y, v.held);
  }
  if constexpr (!SharedC) {
    parkLanes(w.parkedCx + at, v.s.cx, v.held);
    parkLanes(w.parkedCy + at, v.s.cy, v.held);
  }
  _mm512_storeu_si512(w.parkedTally + at, _mm512_maskz_compress_epi32(v.held, v.tally));
  w.parked = at + countLanes(v.held);
}

// Vector i takes parked lanes 16i .. 16i + 15, as many as there are.
template <uint32_t Model, bool SharedC>
VORLITH_AVX512_INLINE void unpark(const SliceWork& w, LaneVector& v, uint32_t i) {
  const uint32_t at = i * Lanes;
  const uint32_t count = w.parked > at ? (w.parked - at < Lanes ? w.parked - at : Lanes) : 0;
  const __mmask16 lanes = firstLanes(count);
  v = emptyVector<SharedC>(w);
  LaneState<F>& s = v.s;
  s.x.v = _mm512_maskz_loadu_ps(lanes, w.parkedX + at);
  s.y.v = _mm512_maskz_loadu_ps(lanes, w.parkedY + at);
  s.xx = s.x * s.x;
  s.yy = s.y * s.y;
  s.h1x.v = _mm512_maskz_loadu_ps(lanes, w.parkedH1x + at);
  s.h1y.v = _mm512_maskz_loadu_ps(lanes, w.parkedH1y + at);
  if constexpr (addsScaledHistory(Model)) {
    s.h2x.v = _mm512_maskz_loadu_ps(lanes, w.parkedH2x + at);
    s.h2y.v = _mm512_maskz_loadu_ps(lanes, w.parkedH2y + at);
  }
  if constexpr (!SharedC) {
    s.cx.v = _mm512_maskz_loadu_ps(lanes, w.parkedCx + at);
    s.cy.v = _mm512_maskz_loadu_ps(lanes, w.parkedCy + at);
  }
  v.tally = _mm512_maskz_loadu_epi32(lanes, w.parkedTally + at);
  v.running = lanes;
  v.held = lanes;
  v.most = mostIterates(v);
}

// Runs V vectors until the slice is done. Once no points are left to take and
// the lanes still held fit fewer vectors, they are parked and V - 1 vectors go
// on with them: the last long orbits of a slice do not keep idle lanes busy.
// The vectors are locals whose address is never taken, so they stay in
// registers.
template <uint32_t Model, bool SharedC, uint32_t V>
__attribute__((noinline)) void runVectors(SliceWork& w, bool fromParked) {
  static_assert(V >= 1 && V <= MostVectors);
  LaneVector v[V];
  Feed f = w.feed;
  const uint32_t limitSteps = w.limitSteps;
  const F cx = w.cx;
  const F cy = w.cy;
  if (fromParked) {
#pragma GCC unroll 4
    for (uint32_t i = 0; i < V; ++i) unpark<Model, SharedC>(w, v[i], i);
    w.parked = 0;
  } else {
#pragma GCC unroll 4
    for (uint32_t i = 0; i < V; ++i) {
      v[i] = emptyVector<SharedC>(w);
      takePoints<Model, SharedC>(f, v[i], AllLanes);
    }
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
#pragma GCC unroll 4
    for (uint32_t i = 0; i < V; ++i) {
      if (v[i].held != 0) v[i].most += steps;
      lookAt<Model, SharedC>(w, f, limitSteps, v[i]);
    }
    if (f.finished >= FinishedCapacity) writeFinished(w, f);
    if (f.next == f.n) {
      uint32_t held = 0;
#pragma GCC unroll 4
      for (uint32_t i = 0; i < V; ++i) held += countLanes(v[i].held);
      if (held == 0) break;
      if constexpr (V > 1) {
        if (held <= (V - 1) * Lanes) {
#pragma GCC unroll 4
          for (uint32_t i = 0; i < V; ++i) park<Model, SharedC>(w, v[i]);
          w.feed = f;
          runVectors<Model, SharedC, V - 1>(w, true);
          return;
        }
      }
    }
  }
  w.feed = f;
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
  w.feed.finished = 0;
  w.parked = 0;
  for (uint32_t first = 0; first < batch.n; first += SlicePoints) {
    w.feed.zRe = batch.zRe + first;
    w.feed.zIm = batch.zIm + first;
    w.feed.cRe = batch.cRe + first;
    w.feed.cIm = batch.cIm + first;
    w.feed.next = 0;
    w.feed.n = batch.n - first < SlicePoints ? batch.n - first : SlicePoints;
    w.counts = batch.counts + first;
    runVectors<Model, SharedC, vectorsInFlight<Model, SharedC>()>(w, false);
    writeFinished(w, w.feed);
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
