#pragma once
// The batch kernels of models 0..7 in each instruction-set form. Only the
// dispatcher reads these tables; the vector ones exist on x86 builds and, in
// WebAssembly SIMD, in the browser build.
#include "engine/lane_batch.h"

extern const LaneBatchKernel portableLaneKernels[8];

// The build defines VORLITH_VECTOR_LANES where it compiles the vector units.
#if defined(VORLITH_VECTOR_LANES) && (defined(__i386__) || defined(__x86_64__))
#define VORLITH_HAS_X86_LANES 1
extern const LaneBatchKernel sse2LaneKernels[8];
extern const LaneBatchKernel avx2LaneKernels[8];
#endif
// Defined by the build where it compiles the AVX-512 unit (x86-64 only).
#if defined(VORLITH_HAS_X86_LANES) && defined(VORLITH_AVX512_LANES) && defined(__x86_64__)
#define VORLITH_HAS_AVX512_LANES 1
extern const LaneBatchKernel avx512LaneKernels[8];
#endif
// Defined by the build where it compiles the WebAssembly SIMD unit; a module
// that holds SIMD instructions loads only where the engine runs them.
#if defined(VORLITH_WASM_SIMD_LANES) && defined(__wasm__)
#define VORLITH_HAS_WASM_LANES 1
extern const LaneBatchKernel wasmSimdLaneKernels[8];
#endif
