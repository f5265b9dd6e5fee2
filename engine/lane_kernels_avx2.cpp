// The lane kernels on 256-bit AVX2 vectors: groups of two vectors (sixteen
// lanes), one or two groups in flight. Compiled with -mavx2 (never FMA: each
// product is rounded on its own, as in the plain form); run only where the
// dispatcher allows it.
#include "engine/lane_forms.h"

#ifdef VORLITH_HAS_X86_LANES

#include <immintrin.h>

namespace {

// Two 256-bit vectors side by side: sixteen lanes that escape and change
// points together, as two independent chains of operations.
struct F16 {
  __m256 lo, hi;
};

inline F16 operator+(F16 a, F16 b) { return {_mm256_add_ps(a.lo, b.lo), _mm256_add_ps(a.hi, b.hi)}; }
inline F16 operator-(F16 a, F16 b) { return {_mm256_sub_ps(a.lo, b.lo), _mm256_sub_ps(a.hi, b.hi)}; }
inline F16 operator*(F16 a, F16 b) { return {_mm256_mul_ps(a.lo, b.lo), _mm256_mul_ps(a.hi, b.hi)}; }
inline F16 operator|(F16 a, F16 b) { return {_mm256_or_ps(a.lo, b.lo), _mm256_or_ps(a.hi, b.hi)}; }

inline F16 escapeMask(F16 m) {
  const __m256 four = _mm256_set1_ps(4.0f);
  return {_mm256_cmp_ps(m.lo, four, _CMP_GE_OQ), _mm256_cmp_ps(m.hi, four, _CMP_GE_OQ)};
}
inline F16 equalMask(F16 a, F16 b) {
  return {_mm256_cmp_ps(a.lo, b.lo, _CMP_EQ_OQ), _mm256_cmp_ps(a.hi, b.hi, _CMP_EQ_OQ)};
}
inline uint32_t laneBits(F16 mask) {
  return static_cast<uint32_t>(_mm256_movemask_ps(mask.lo)) |
         static_cast<uint32_t>(_mm256_movemask_ps(mask.hi)) << 8;
}
inline bool allSet(F16 mask) {
  return _mm256_testc_ps(_mm256_and_ps(mask.lo, mask.hi), _mm256_castsi256_ps(_mm256_set1_epi32(-1))) != 0;
}
// POPCNT comes with every AVX2 processor; the dispatcher checks it too.
inline uint32_t countLanes(uint32_t bits) { return static_cast<uint32_t>(_mm_popcnt_u32(bits)); }
inline F16 countWhere(F16 count, F16 mask) {
  return {_mm256_castsi256_ps(_mm256_sub_epi32(_mm256_castps_si256(count.lo), _mm256_castps_si256(mask.lo))),
          _mm256_castsi256_ps(_mm256_sub_epi32(_mm256_castps_si256(count.hi), _mm256_castps_si256(mask.hi)))};
}
inline F16 wholeToFloat(F16 count) {
  return {_mm256_cvtepi32_ps(_mm256_castps_si256(count.lo)), _mm256_cvtepi32_ps(_mm256_castps_si256(count.hi))};
}
inline void loadVector(F16& out, const float* p) {
  out.lo = _mm256_loadu_ps(p);
  out.hi = _mm256_loadu_ps(p + 8);
}
inline void storeVector(float* p, F16 v) {
  _mm256_storeu_ps(p, v.lo);
  _mm256_storeu_ps(p + 8, v.hi);
}
inline void splat(F16& out, float v) { out.lo = out.hi = _mm256_set1_ps(v); }

inline __m256 laneMask(uint32_t bits) {
  const __m256i lane = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const __m256i set = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(bits)), lane);
  return _mm256_castsi256_ps(_mm256_cmpeq_epi32(set, lane));
}
inline F16 selectLanes(uint32_t bits, F16 taken, F16 kept) {
  return {_mm256_blendv_ps(kept.lo, taken.lo, laneMask(bits & 0xFF)),
          _mm256_blendv_ps(kept.hi, taken.hi, laneMask(bits >> 8))};
}

// Whole counts below 32768 held as floats, to sixteen u16.
inline void storeCounts(uint16_t* p, F16 counts) {
  const __m256i lo = _mm256_cvttps_epi32(counts.lo);
  const __m256i hi = _mm256_cvttps_epi32(counts.hi);
  // packs works within 128-bit halves; the permute restores lane order.
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(lo, hi), 0xD8);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), packed);
}

// For each 8-bit lane set, the lanes it holds in order: the permutation that
// packs them to the front.
struct PackTable {
  uint8_t lane[256][8];
};

constexpr PackTable makePackTable() {
  PackTable t{};
  for (uint32_t bits = 0; bits < 256; ++bits) {
    uint32_t k = 0;
    for (uint8_t lane = 0; lane < 8; ++lane) {
      if ((bits >> lane & 1) != 0) t.lane[bits][k++] = lane;
    }
  }
  return t;
}

constexpr PackTable packTable = makePackTable();

inline __m256i packOrder(uint32_t bits) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(packTable.lane[bits])));
}

// The low half's lanes first, the high half's right after them.
inline void compressVector(float* to, F16 v, uint32_t bits) {
  const uint32_t low = bits & 0xFF;
  _mm256_storeu_ps(to, _mm256_permutevar8x32_ps(v.lo, packOrder(low)));
  _mm256_storeu_ps(to + countLanes(low), _mm256_permutevar8x32_ps(v.hi, packOrder(bits >> 8)));
}

inline void compressIndices(uint32_t* to, const uint32_t* from, uint32_t bits) {
  const uint32_t low = bits & 0xFF;
  const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permutevar8x32_epi32(lo, packOrder(low)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + countLanes(low)),
                      _mm256_permutevar8x32_epi32(hi, packOrder(bits >> 8)));
}

// first, first + 1, ..., first + 15.
inline void indexRun(uint32_t* to, uint32_t first) {
  const __m256i base = _mm256_set1_epi32(static_cast<int>(first));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                      _mm256_add_epi32(base, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8),
                      _mm256_add_epi32(base, _mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15)));
}

}  // namespace

// The driver finds the vector operations above by name, so it comes after them.
#include "engine/lane_queue.h"

namespace {

// The recurrences that add c * z(n-2) carry two more vectors per chain: one
// group in flight keeps them in registers, which is faster there.
template <uint32_t Model>
void countBatch(const LaneBatch& batch, uint16_t limit) {
  constexpr uint32_t Groups = addsScaledHistory(Model) ? 1 : 2;
  countQueued<Model, F16, 16, Groups>(batch, limit);
}

}  // namespace

const LaneBatchKernel avx2LaneKernels[8] = {
    countBatch<0>, countBatch<1>, countBatch<2>, countBatch<3>,
    countBatch<4>, countBatch<5>, countBatch<6>, countBatch<7>,
};

#endif
