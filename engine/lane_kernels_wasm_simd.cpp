// The lane kernels on 128-bit WebAssembly SIMD vectors: groups of two vectors
// (eight lanes), two groups in flight, in the SSE2 form's shape. The
// vector form of the browser build; WebAssembly has no fused multiply-add in
// these instructions and keeps subnormals, so every lane rounds as f32 does.
#include "engine/lane_forms.h"

#ifdef VORLITH_HAS_WASM_LANES

#include <wasm_simd128.h>

namespace {

// Two 128-bit vectors side by side: eight lanes that escape and change points
// together, as two independent chains of operations.
struct F8 {
  v128_t lo, hi;
};

inline F8 operator+(F8 a, F8 b) { return {wasm_f32x4_add(a.lo, b.lo), wasm_f32x4_add(a.hi, b.hi)}; }
inline F8 operator-(F8 a, F8 b) { return {wasm_f32x4_sub(a.lo, b.lo), wasm_f32x4_sub(a.hi, b.hi)}; }
inline F8 operator*(F8 a, F8 b) { return {wasm_f32x4_mul(a.lo, b.lo), wasm_f32x4_mul(a.hi, b.hi)}; }
inline F8 operator|(F8 a, F8 b) { return {wasm_v128_or(a.lo, b.lo), wasm_v128_or(a.hi, b.hi)}; }

// f32x4.ge is an ordered compare: a NaN m gives a clear lane.
inline F8 escapeMask(F8 m) {
  const v128_t four = wasm_f32x4_splat(4.0f);
  return {wasm_f32x4_ge(m.lo, four), wasm_f32x4_ge(m.hi, four)};
}
inline F8 equalMask(F8 a, F8 b) { return {wasm_f32x4_eq(a.lo, b.lo), wasm_f32x4_eq(a.hi, b.hi)}; }
inline uint32_t laneBits(F8 mask) {
  return static_cast<uint32_t>(wasm_i32x4_bitmask(mask.lo)) | static_cast<uint32_t>(wasm_i32x4_bitmask(mask.hi)) << 4;
}
inline bool allSet(F8 mask) { return wasm_i32x4_all_true(wasm_v128_and(mask.lo, mask.hi)); }
// i32.popcnt is part of every WebAssembly engine.
inline uint32_t countLanes(uint32_t bits) { return static_cast<uint32_t>(__builtin_popcount(bits)); }
inline F8 countWhere(F8 count, F8 mask) { return {wasm_i32x4_sub(count.lo, mask.lo), wasm_i32x4_sub(count.hi, mask.hi)}; }
inline F8 wholeToFloat(F8 count) { return {wasm_f32x4_convert_i32x4(count.lo), wasm_f32x4_convert_i32x4(count.hi)}; }
inline void loadVector(F8& out, const float* p) {
  out.lo = wasm_v128_load(p);
  out.hi = wasm_v128_load(p + 4);
}
inline void storeVector(float* p, F8 v) {
  wasm_v128_store(p, v.lo);
  wasm_v128_store(p + 4, v.hi);
}
inline void splat(F8& out, float v) { out.lo = out.hi = wasm_f32x4_splat(v); }

inline v128_t laneMask(uint32_t bits) {
  const v128_t lane = wasm_i32x4_make(1, 2, 4, 8);
  return wasm_i32x4_eq(wasm_v128_and(wasm_i32x4_splat(static_cast<int>(bits)), lane), lane);
}
inline F8 selectLanes(uint32_t bits, F8 taken, F8 kept) {
  return {wasm_v128_bitselect(taken.lo, kept.lo, laneMask(bits & 15)),
          wasm_v128_bitselect(taken.hi, kept.hi, laneMask(bits >> 4))};
}

// Whole counts below 32768 held as floats, to eight u16.
inline void storeCounts(uint16_t* p, F8 counts) {
  const v128_t packed =
      wasm_i16x8_narrow_i32x4(wasm_i32x4_trunc_sat_f32x4(counts.lo), wasm_i32x4_trunc_sat_f32x4(counts.hi));
  wasm_v128_store(p, packed);
}

// The lanes are packed one by one, as in the SSE2 form.
inline void compressVector(float* to, F8 v, uint32_t bits) {
  alignas(16) float lanes[8];
  wasm_v128_store(lanes, v.lo);
  wasm_v128_store(lanes + 4, v.hi);
  for (; bits != 0; bits &= bits - 1) *to++ = lanes[__builtin_ctz(bits)];
}

inline void compressIndices(uint32_t* to, const uint32_t* from, uint32_t bits, uint32_t) {
  for (; bits != 0; bits &= bits - 1) *to++ = from[__builtin_ctz(bits)];
}

inline void indexRun(uint32_t* to, uint32_t first, uint32_t) {
  const v128_t base = wasm_i32x4_splat(static_cast<int>(first));
  wasm_v128_store(to, wasm_i32x4_add(base, wasm_i32x4_make(0, 1, 2, 3)));
  wasm_v128_store(to + 4, wasm_i32x4_add(base, wasm_i32x4_make(4, 5, 6, 7)));
}

}  // namespace

// The driver finds the vector operations above by name, so it comes after them.
#include "engine/lane_queue.h"

namespace {

// Two groups in flight for every model: in Chromium's engine on x86-64 the
// recurrences that add c * z(n-2) measured 14-36% faster so than with one
// (the SSE2 form, compiled by GCC, keeps one for them).
template <uint32_t Model>
void countBatch(const LaneBatch& batch, uint16_t limit) {
  constexpr uint32_t Groups = 2;
  countQueued<Model, QueueShape<F8, 8, Groups>>(batch, limit);
}

}  // namespace

const LaneBatchKernel wasmSimdLaneKernels[8] = {
    countBatch<0>, countBatch<1>, countBatch<2>, countBatch<3>,
    countBatch<4>, countBatch<5>, countBatch<6>, countBatch<7>,
};

#endif
