// The lane kernels on 256-bit AVX2 vectors: eight lanes per vector, four
// vectors in flight. Compiled with -mavx2 (never FMA: each product is rounded
// on its own, as in the plain form); run only where the dispatcher allows it.
#include "engine/lane_forms.h"

#ifdef VORLITH_HAS_X86_LANES

#include <immintrin.h>

#include "engine/lane_queue.h"

namespace {

struct F8 {
  __m256 v;
};

inline F8 operator+(F8 a, F8 b) { return {_mm256_add_ps(a.v, b.v)}; }
inline F8 operator-(F8 a, F8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
inline F8 operator*(F8 a, F8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline F8 operator|(F8 a, F8 b) { return {_mm256_or_ps(a.v, b.v)}; }

inline F8 escapeMask(F8 m) { return {_mm256_cmp_ps(m.v, _mm256_set1_ps(4.0f), _CMP_GE_OQ)}; }
inline uint32_t laneBits(F8 mask) { return static_cast<uint32_t>(_mm256_movemask_ps(mask.v)); }
inline void loadVector(F8& out, const float* p) { out.v = _mm256_loadu_ps(p); }

inline F8 selectLanes(uint32_t bits, F8 taken, F8 kept) {
  const __m256i lane = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const __m256i chosen = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(static_cast<int>(bits)), lane), lane);
  return {_mm256_blendv_ps(kept.v, taken.v, _mm256_castsi256_ps(chosen))};
}

template <uint32_t Model>
void countBatch(const LaneBatch& batch, uint16_t limit) {
  countQueued<Model, F8, 8, 4>(batch, limit);
}

}  // namespace

const LaneBatchKernel avx2LaneKernels[8] = {
    countBatch<0>, countBatch<1>, countBatch<2>, countBatch<3>,
    countBatch<4>, countBatch<5>, countBatch<6>, countBatch<7>,
};

#endif
