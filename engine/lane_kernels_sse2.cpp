// The lane kernels on 128-bit SSE2 vectors: four lanes per vector, several
// vectors in flight. The baseline vector form of every x86 processor this
// program runs on with SSE2.
#include "engine/lane_forms.h"

#ifdef VORLITH_HAS_X86_LANES

#include <emmintrin.h>


namespace {

struct F4 {
  __m128 v;
};

inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F4 operator|(F4 a, F4 b) { return {_mm_or_ps(a.v, b.v)}; }
inline F4 operator&(F4 a, F4 b) { return {_mm_and_ps(a.v, b.v)}; }
inline F4 andNot(F4 a, F4 b) { return {_mm_andnot_ps(a.v, b.v)}; }

// cmpge is an ordered compare: a NaN m gives a clear lane.
inline F4 escapeMask(F4 m) { return {_mm_cmpge_ps(m.v, _mm_set1_ps(4.0f))}; }
inline uint32_t laneBits(F4 mask) { return static_cast<uint32_t>(_mm_movemask_ps(mask.v)); }
inline void loadVector(F4& out, const float* p) { out.v = _mm_loadu_ps(p); }
inline void storeVector(float* p, F4 v) { _mm_storeu_ps(p, v.v); }
inline void splat(F4& out, float v) { out.v = _mm_set1_ps(v); }
inline F4 equalMask(F4 a, F4 b) { return {_mm_cmpeq_ps(a.v, b.v)}; }
inline F4 selectMask(F4 mask, F4 taken, F4 kept) {
  return {_mm_or_ps(_mm_and_ps(mask.v, taken.v), _mm_andnot_ps(mask.v, kept.v))};
}

// Whole counts below 32768 held as floats, to four u16.
inline void storeCounts(uint16_t* p, F4 counts) {
  const __m128i c = _mm_cvttps_epi32(counts.v);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(c, c));
}

inline F4 selectLanes(uint32_t bits, F4 taken, F4 kept) {
  const __m128i lane = _mm_setr_epi32(1, 2, 4, 8);
  const F4 chosen{
      _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(static_cast<int>(bits)), lane), lane))};
  return selectMask(chosen, taken, kept);
}

// No variable shuffle in SSE2: four lanes are packed one by one.
inline void compressVector(float* to, F4 v, uint32_t bits) {
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, v.v);
  for (; bits != 0; bits &= bits - 1) *to++ = lanes[__builtin_ctz(bits)];
}

inline void compressIndices(uint32_t* to, const uint32_t* from, uint32_t bits) {
  for (; bits != 0; bits &= bits - 1) *to++ = from[__builtin_ctz(bits)];
}

inline void indexRun(uint32_t* to, uint32_t first) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_add_epi32(_mm_set1_epi32(static_cast<int>(first)), _mm_setr_epi32(0, 1, 2, 3)));
}

}  // namespace

// The driver finds the vector operations above by name, so it comes after them.
#include "engine/lane_queue.h"

namespace {

template <uint32_t Model>
void countBatch(const LaneBatch& batch, uint16_t limit) {
  countQueued<Model, F4, 4, 3>(batch, limit);
}

}  // namespace

const LaneBatchKernel sse2LaneKernels[8] = {
    countBatch<0>, countBatch<1>, countBatch<2>, countBatch<3>,
    countBatch<4>, countBatch<5>, countBatch<6>, countBatch<7>,
};

#endif
