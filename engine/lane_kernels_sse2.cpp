// The lane kernels on 128-bit SSE2 vectors: groups of two vectors (eight
// lanes), one or two groups in flight. The vector form for x86 processors
// without AVX2.
#include "engine/lane_forms.h"

#ifdef VORLITH_HAS_X86_LANES

#include <emmintrin.h>

namespace {

// Two 128-bit vectors side by side: eight lanes that escape and change points
// together, as two independent chains of operations.
struct F8 {
  __m128 lo, hi;
};

inline F8 operator+(F8 a, F8 b) { return {_mm_add_ps(a.lo, b.lo), _mm_add_ps(a.hi, b.hi)}; }
inline F8 operator-(F8 a, F8 b) { return {_mm_sub_ps(a.lo, b.lo), _mm_sub_ps(a.hi, b.hi)}; }
inline F8 operator*(F8 a, F8 b) { return {_mm_mul_ps(a.lo, b.lo), _mm_mul_ps(a.hi, b.hi)}; }
inline F8 operator|(F8 a, F8 b) { return {_mm_or_ps(a.lo, b.lo), _mm_or_ps(a.hi, b.hi)}; }

// cmpge is an ordered compare: a NaN m gives a clear lane.
inline F8 escapeMask(F8 m) {
  const __m128 four = _mm_set1_ps(4.0f);
  return {_mm_cmpge_ps(m.lo, four), _mm_cmpge_ps(m.hi, four)};
}
inline F8 equalMask(F8 a, F8 b) { return {_mm_cmpeq_ps(a.lo, b.lo), _mm_cmpeq_ps(a.hi, b.hi)}; }
inline uint32_t laneBits(F8 mask) {
  return static_cast<uint32_t>(_mm_movemask_ps(mask.lo)) | static_cast<uint32_t>(_mm_movemask_ps(mask.hi)) << 4;
}
inline bool allSet(F8 mask) { return _mm_movemask_ps(_mm_and_ps(mask.lo, mask.hi)) == 15; }
// Processors with SSE2 alone may lack POPCNT.
inline uint32_t countLanes(uint32_t bits) {
  static constexpr uint8_t setBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  return setBits[bits & 15] + setBits[bits >> 4 & 15];
}
inline F8 countWhere(F8 count, F8 mask) {
  return {_mm_castsi128_ps(_mm_sub_epi32(_mm_castps_si128(count.lo), _mm_castps_si128(mask.lo))),
          _mm_castsi128_ps(_mm_sub_epi32(_mm_castps_si128(count.hi), _mm_castps_si128(mask.hi)))};
}
inline F8 wholeToFloat(F8 count) {
  return {_mm_cvtepi32_ps(_mm_castps_si128(count.lo)), _mm_cvtepi32_ps(_mm_castps_si128(count.hi))};
}
inline void loadVector(F8& out, const float* p) {
  out.lo = _mm_loadu_ps(p);
  out.hi = _mm_loadu_ps(p + 4);
}
inline void storeVector(float* p, F8 v) {
  _mm_storeu_ps(p, v.lo);
  _mm_storeu_ps(p + 4, v.hi);
}
inline void splat(F8& out, float v) { out.lo = out.hi = _mm_set1_ps(v); }

inline __m128 laneMask(uint32_t bits) {
  const __m128i lane = _mm_setr_epi32(1, 2, 4, 8);
  return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(static_cast<int>(bits)), lane), lane));
}
inline __m128 select(__m128 mask, __m128 taken, __m128 kept) {
  return _mm_or_ps(_mm_and_ps(mask, taken), _mm_andnot_ps(mask, kept));
}
inline F8 selectLanes(uint32_t bits, F8 taken, F8 kept) {
  return {select(laneMask(bits & 15), taken.lo, kept.lo), select(laneMask(bits >> 4), taken.hi, kept.hi)};
}

// Whole counts below 32768 held as floats, to eight u16.
inline void storeCounts(uint16_t* p, F8 counts) {
  const __m128i packed = _mm_packs_epi32(_mm_cvttps_epi32(counts.lo), _mm_cvttps_epi32(counts.hi));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), packed);
}

// No variable shuffle in SSE2: the lanes are packed one by one.
inline void compressVector(float* to, F8 v, uint32_t bits) {
  alignas(16) float lanes[8];
  _mm_store_ps(lanes, v.lo);
  _mm_store_ps(lanes + 4, v.hi);
  for (; bits != 0; bits &= bits - 1) *to++ = lanes[__builtin_ctz(bits)];
}

inline void compressIndices(uint32_t* to, const uint32_t* from, uint32_t bits, uint32_t) {
  for (; bits != 0; bits &= bits - 1) *to++ = from[__builtin_ctz(bits)];
}

inline void indexRun(uint32_t* to, uint32_t first, uint32_t) {
  const __m128i base = _mm_set1_epi32(static_cast<int>(first));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_add_epi32(base, _mm_setr_epi32(0, 1, 2, 3)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), _mm_add_epi32(base, _mm_setr_epi32(4, 5, 6, 7)));
}

}  // namespace

// The driver finds the vector operations above by name, so it comes after them.
#include "engine/lane_queue.h"

namespace {

// Two groups in flight, apart from the recurrences that add c * z(n-2) on
// x86-64, whose extra vectors fit its registers better with one. (With the
// eight registers of a 32-bit build, two groups measured faster throughout.)
template <uint32_t Model>
void countBatch(const LaneBatch& batch, uint16_t limit) {
#ifdef __x86_64__
  constexpr uint32_t Groups = addsScaledHistory(Model) ? 1 : 2;
#else
  constexpr uint32_t Groups = 2;
#endif
  countQueued<Model, QueueShape<F8, 8, Groups>>(batch, limit);
}

}  // namespace

const LaneBatchKernel sse2LaneKernels[8] = {
    countBatch<0>, countBatch<1>, countBatch<2>, countBatch<3>,
    countBatch<4>, countBatch<5>, countBatch<6>, countBatch<7>,
};

#endif
