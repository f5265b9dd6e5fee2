// The lane kernels on 128-bit SSE2 vectors: four lanes per vector, several
// vectors in flight. The baseline vector form of every x86 processor this
// program runs on with SSE2.
#include "engine/lane_forms.h"

#ifdef VORLITH_HAS_X86_LANES

#include <emmintrin.h>

#include "engine/lane_queue.h"

namespace {

struct F4 {
  __m128 v;
};

inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F4 operator|(F4 a, F4 b) { return {_mm_or_ps(a.v, b.v)}; }

// cmpge is an ordered compare: a NaN m gives a clear lane.
inline F4 escapeMask(F4 m) { return {_mm_cmpge_ps(m.v, _mm_set1_ps(4.0f))}; }
inline uint32_t laneBits(F4 mask) { return static_cast<uint32_t>(_mm_movemask_ps(mask.v)); }
inline void loadVector(F4& out, const float* p) { out.v = _mm_loadu_ps(p); }

inline F4 selectLanes(uint32_t bits, F4 taken, F4 kept) {
  const __m128i lane = _mm_setr_epi32(1, 2, 4, 8);
  const __m128 chosen =
      _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(static_cast<int>(bits)), lane), lane));
  return {_mm_or_ps(_mm_and_ps(chosen, taken.v), _mm_andnot_ps(chosen, kept.v))};
}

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
