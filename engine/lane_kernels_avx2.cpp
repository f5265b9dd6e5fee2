// The lane kernels on 256-bit AVX2 vectors: one group of two or three vectors
// (16 or 24 lanes) in flight, each vector an independent chain of operations.
// The step loop keeps its vector registers for the orbits: escapes are noted
// in scalar registers, the chains are stepped one after another (the
// temporaries of one chain's step are all it needs beside the orbits), and a c
// that every point shares is read from memory as it is added. Sixteen
// registers hold three chains of z(n) and z(n-1) with little to spare: GCC 12
// still keeps one chain's z(n-1) on the stack there (two loads and two stores
// a step of all three), and the recurrences that add c * z(n-2) more. That is
// the x86-64 form; a 32-bit build keeps the plain one (see countBatch).
// Compiled with -mavx2 (never FMA: each product is rounded on its own, as in
// the plain form); run only where the dispatcher allows it.
#include "engine/lane_forms.h"

#ifdef VORLITH_HAS_X86_LANES

#include <immintrin.h>

namespace {

// N 256-bit vectors side by side: 8N lanes that escape and change points
// together, as N independent chains.
template <int N>
struct Ymm {
  __m256 v[N];
};

template <int N, typename Op>
inline Ymm<N> eachPair(Ymm<N> a, Ymm<N> b, Op op) {
  Ymm<N> out;
  for (int k = 0; k < N; ++k) out.v[k] = op(a.v[k], b.v[k]);
  return out;
}

template <int N>
inline Ymm<N> operator+(Ymm<N> a, Ymm<N> b) {
  return eachPair(a, b, [](__m256 x, __m256 y) { return _mm256_add_ps(x, y); });
}
template <int N>
inline Ymm<N> operator-(Ymm<N> a, Ymm<N> b) {
  return eachPair(a, b, [](__m256 x, __m256 y) { return _mm256_sub_ps(x, y); });
}
template <int N>
inline Ymm<N> operator*(Ymm<N> a, Ymm<N> b) {
  return eachPair(a, b, [](__m256 x, __m256 y) { return _mm256_mul_ps(x, y); });
}

template <int N>
inline Ymm<N> operator|(Ymm<N> a, Ymm<N> b) {
  return eachPair(a, b, [](__m256 x, __m256 y) { return _mm256_or_ps(x, y); });
}

template <int N>
inline Ymm<N> escapeMask(Ymm<N> m) {
  Ymm<N> out;
  for (int k = 0; k < N; ++k) out.v[k] = _mm256_cmp_ps(m.v[k], _mm256_set1_ps(4.0f), _CMP_GE_OQ);
  return out;
}
template <int N>
inline Ymm<N> equalMask(Ymm<N> a, Ymm<N> b) {
  return eachPair(a, b, [](__m256 x, __m256 y) { return _mm256_cmp_ps(x, y, _CMP_EQ_OQ); });
}
template <int N>
inline uint32_t laneBits(Ymm<N> mask) {
  uint32_t bits = 0;
  for (int k = 0; k < N; ++k) bits |= static_cast<uint32_t>(_mm256_movemask_ps(mask.v[k])) << (8 * k);
  return bits;
}
template <int N>
inline bool allSet(Ymm<N> mask) {
  __m256 all = mask.v[0];
  for (int k = 1; k < N; ++k) all = _mm256_and_ps(all, mask.v[k]);
  return _mm256_testc_ps(all, _mm256_castsi256_ps(_mm256_set1_epi32(-1))) != 0;
}
template <int N>
inline Ymm<N> countWhere(Ymm<N> count, Ymm<N> mask) {
  return eachPair(count, mask, [](__m256 c, __m256 m) {
    return _mm256_castsi256_ps(_mm256_sub_epi32(_mm256_castps_si256(c), _mm256_castps_si256(m)));
  });
}
template <int N>
inline Ymm<N> wholeToFloat(Ymm<N> count) {
  Ymm<N> out;
  for (int k = 0; k < N; ++k) out.v[k] = _mm256_cvtepi32_ps(_mm256_castps_si256(count.v[k]));
  return out;
}
// POPCNT comes with every AVX2 processor; the dispatcher checks it too.
inline uint32_t countLanes(uint32_t bits) { return static_cast<uint32_t>(_mm_popcnt_u32(bits)); }
template <int N>
inline void loadVector(Ymm<N>& out, const float* p) {
  for (int k = 0; k < N; ++k) out.v[k] = _mm256_loadu_ps(p + 8 * k);
}
template <int N>
inline void storeVector(float* p, Ymm<N> v) {
  for (int k = 0; k < N; ++k) _mm256_storeu_ps(p + 8 * k, v.v[k]);
}
template <int N>
inline void splat(Ymm<N>& out, float v) {
  for (int k = 0; k < N; ++k) out.v[k] = _mm256_set1_ps(v);
}

inline __m256 laneMask(uint32_t bits) {
  const __m256i lane = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const __m256i set = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(bits)), lane);
  return _mm256_castsi256_ps(_mm256_cmpeq_epi32(set, lane));
}
template <int N>
inline Ymm<N> selectLanes(uint32_t bits, Ymm<N> taken, Ymm<N> kept) {
  Ymm<N> out;
  for (int k = 0; k < N; ++k) out.v[k] = _mm256_blendv_ps(kept.v[k], taken.v[k], laneMask(bits >> (8 * k) & 0xFF));
  return out;
}

// Whole counts below 32768 held as floats, to 8N u16.
template <int N>
inline void storeCounts(uint16_t* p, Ymm<N> counts) {
  for (int k = 0; k < N; ++k) {
    const __m256i whole = _mm256_cvttps_epi32(counts.v[k]);
    const __m128i packed = _mm_packs_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 8 * k), packed);
  }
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

// Each vector's lanes packed right after the previous one's.
template <int N>
inline void compressVector(float* to, Ymm<N> v, uint32_t bits) {
  for (int k = 0; k < N; ++k) {
    const uint32_t part = bits >> (8 * k) & 0xFF;
    _mm256_storeu_ps(to, _mm256_permutevar8x32_ps(v.v[k], packOrder(part)));
    to += countLanes(part);
  }
}

inline void compressIndices(uint32_t* to, const uint32_t* from, uint32_t bits, uint32_t lanes) {
  for (uint32_t k = 0; k < lanes / 8; ++k) {
    const uint32_t part = bits >> (8 * k) & 0xFF;
    const __m256i indices = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8 * k));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permutevar8x32_epi32(indices, packOrder(part)));
    to += countLanes(part);
  }
}

// first, first + 1, ..., first + lanes - 1.
inline void indexRun(uint32_t* to, uint32_t first, uint32_t lanes) {
  for (uint32_t k = 0; k < lanes / 8; ++k) {
    const __m256i base = _mm256_set1_epi32(static_cast<int>(first + 8 * k));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8 * k),
                        _mm256_add_epi32(base, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
  }
}

#ifdef __x86_64__

// A group's escapes, noted in scalar registers rather than vectors: the lanes
// done (escaped, or empty) as bits, and the steps each lane has run since it
// escaped, a byte per lane, eight lanes to a word. A group runs fewer than 256
// steps between taking points, so the bytes never carry into each other.
template <int N>
struct BitTally {
  uint32_t done;
  uint64_t after[N];
};

// For each set of eight lanes, a one in the byte of each: what a step adds to
// the bytes of the lanes done.
struct ByteOnes {
  uint64_t word[256];
};

constexpr ByteOnes makeByteOnes() {
  ByteOnes t{};
  for (uint32_t bits = 0; bits < 256; ++bits) {
    for (uint32_t lane = 0; lane < 8; ++lane) {
      if ((bits >> lane & 1) != 0) t.word[bits] |= uint64_t{1} << (8 * lane);
    }
  }
  return t;
}

constexpr ByteOnes byteOnes = makeByteOnes();

template <int N>
inline void clearTally(BitTally<N>& t, uint32_t emptyBits) {
  t.done = emptyBits;
  for (int k = 0; k < N; ++k) t.after[k] = 0;
}
template <int N>
inline void noteStep(BitTally<N>& t, uint32_t escaped) {
  for (int k = 0; k < N; ++k) t.after[k] += byteOnes.word[t.done >> (8 * k) & 0xFF];
  t.done |= escaped;
}
template <int N>
inline bool allDone(const BitTally<N>& t) {
  return t.done == (1u << (8 * N)) - 1u;
}
template <int N>
inline uint32_t doneBits(const BitTally<N>& t) {
  return t.done;
}
template <int N>
inline Ymm<N> stepsAfter(const BitTally<N>& t) {
  Ymm<N> out;
  for (int k = 0; k < N; ++k) {
    out.v[k] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(t.after[k]))));
  }
  return out;
}

#endif

}  // namespace

// The driver finds the vector operations above by name, so it comes after them.
#include "engine/lane_queue.h"

namespace {

#ifdef __x86_64__

template <int N>
struct LaneTraits<Ymm<N>> {
  using Tally = BitTally<N>;
  static constexpr uint32_t LongestRun = 255;

  // One chain's lanes of a group, as a state of their own.
  static LaneState<Ymm<1>> chain(const LaneState<Ymm<N>>& s, int k) {
    return {{{s.x.v[k]}}, {{s.y.v[k]}}, {{s.xx.v[k]}}, {{s.yy.v[k]}}, {{s.h1x.v[k]}},
            {{s.h1y.v[k]}}, {{s.h2x.v[k]}}, {{s.h2y.v[k]}}, {{s.cx.v[k]}}, {{s.cy.v[k]}}};
  }
  static void keep(LaneState<Ymm<N>>& s, int k, const LaneState<Ymm<1>>& c) {
    s.x.v[k] = c.x.v[0];
    s.y.v[k] = c.y.v[0];
    s.h1x.v[k] = c.h1x.v[0];
    s.h1y.v[k] = c.h1y.v[0];
    s.h2x.v[k] = c.h2x.v[0];
    s.h2y.v[k] = c.h2y.v[0];
  }

  // The chains one after another, each chain's escape bits taken out before
  // the next starts: the empty asm statements keep the compiler from moving a
  // chain's last operations, or the next one's loads of c, across the chains,
  // which would need more registers than there are.
  template <uint32_t Model>
  __attribute__((always_inline)) static uint32_t step(LaneState<Ymm<N>>& s) {
    uint32_t bits = 0;
#pragma GCC unroll 4
    for (int k = 0; k < N; ++k) {
      LaneState<Ymm<1>> c = chain(s, k);
      uint32_t escaped = laneBits(escapeMask(advanceLaneSquaring<Model>(c, c.cx, c.cy)));
      __asm__("" : "+r"(escaped));
      keep(s, k, c);
      bits |= escaped << (8 * k);
    }
    return bits;
  }

  // The shared c is read from memory as each chain adds it, not held in a
  // register: the registers it would take are the ones that let a third chain
  // fit. Eight copies of it are the batch's first eight values of cRe and
  // cIm, or the queue's splats in a batch of fewer points.
  template <uint32_t Model>
  __attribute__((always_inline)) static uint32_t stepShared(LaneState<Ymm<N>>& s, const Ymm<N>& cx, const Ymm<N>& cy,
                                                           const LaneBatch& batch) {
    const bool inBatch = batch.n >= 8;
    const float* const cxCopies = inBatch ? batch.cRe : reinterpret_cast<const float*>(&cx.v[0]);
    const float* const cyCopies = inBatch ? batch.cIm : reinterpret_cast<const float*>(&cy.v[0]);
    uint32_t bits = 0;
    uint32_t previous = 0;
#pragma GCC unroll 4
    for (int k = 0; k < N; ++k) {
      const float* re = cxCopies;
      const float* im = cyCopies;
      __asm__("" : "+r"(re), "+r"(im) : "r"(previous));
      LaneState<Ymm<1>> c = chain(s, k);
      uint32_t escaped = laneBits(escapeMask(advanceLaneSquaring<Model>(c, Ymm<1>{{_mm256_loadu_ps(re)}},
                                                                     Ymm<1>{{_mm256_loadu_ps(im)}})));
      __asm__("" : "+r"(escaped));
      keep(s, k, c);
      bits |= escaped << (8 * k);
      previous = escaped;
    }
    return bits;
  }
};

// Three chains where the recurrence adds c alone and the points share it:
// their state, z(n) and z(n-1), takes four registers a chain. The recurrences
// that add c * z(n-2), and points with a c of their own, take six: two chains.
template <uint32_t Model>
void countBatch(const LaneBatch& batch, uint16_t limit) {
  using Two = QueueShape<Ymm<2>, 16, 1>;
  using Three = QueueShape<Ymm<3>, 24, 1>;
  if constexpr (addsScaledHistory(Model)) {
    countQueued<Model, Two>(batch, limit);
  } else {
    countQueued<Model, Three, Two>(batch, limit);
  }
}

#else

// A 32-bit build has eight vector registers and seven scalar ones: not even
// two chains' orbits fit, and 64-bit tally words would take two registers
// each. It keeps the plain tally with groups of sixteen lanes, two of them in
// flight, one for the recurrences that add c * z(n-2).
template <uint32_t Model>
void countBatch(const LaneBatch& batch, uint16_t limit) {
  constexpr uint32_t Groups = addsScaledHistory(Model) ? 1 : 2;
  countQueued<Model, QueueShape<Ymm<2>, 16, Groups>>(batch, limit);
}

#endif

}  // namespace

const LaneBatchKernel avx2LaneKernels[8] = {
    countBatch<0>, countBatch<1>, countBatch<2>, countBatch<3>,
    countBatch<4>, countBatch<5>, countBatch<6>, countBatch<7>,
};

#endif
