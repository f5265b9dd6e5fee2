#pragma once
// Escape counts of many independent points in single precision. Each point is
// computed exactly as one lane of its model's single-precision pair kernel
// (the same f32 operations in the same order), so every form below gives the
// same counts, bit for bit.
#include <cstdint>

struct LaneBatch {
  const float* zRe;
  const float* zIm;
  const float* cRe;
  const float* cIm;
  uint16_t* counts;  // written: n counts, limit 0 acting as 65536
  uint32_t n;
  // Set by a caller that knows every point has the c of point 0, bit for bit:
  // spares the kernels a look at every c. Left false, they look themselves.
  bool oneC = false;
};

using LaneBatchKernel = void (*)(const LaneBatch& batch, uint16_t limit);

// WasmSimd: WebAssembly's 128-bit SIMD, in the browser build alone.
enum class KernelForm { Portable, Sse2, Avx2, Avx512, WasmSimd };

// What the processor and its OS offer, as CPUID and XGETBV tell it.
struct ProcessorFeatures {
  uint32_t maxLeaf;   // CPUID leaf 0, EAX: the highest basic leaf; 0 without CPUID
  uint32_t leaf1Ecx;  // CPUID leaf 1
  uint32_t leaf1Edx;
  uint32_t leaf7Ebx;  // CPUID leaf 7, sub-leaf 0
  uint64_t xcr0;      // the register state the OS saves (XCR0); read only where OSXSAVE is set
};

// The forms a build holds: the SSE2 and AVX2 units on x86, the AVX-512 unit on
// x86-64.
struct BuiltForms {
  bool sse2Avx2;
  bool avx512;
  bool wasmSimd;  // the WebAssembly SIMD form, in a module built for the browser
};

// Whether a processor and OS with these features can run the form, the build
// aside: SSE2 needs its CPUID bit; AVX2 also AVX, POPCNT, OSXSAVE and an OS that
// saves the SSE and AVX state (XCR0 bits 1 and 2); AVX-512 all that and
// AVX-512 F, DQ, BW, VL with the opmask and both ZMM states saved (bits 5 to 7).
// Pure: the tests give it any processor.
bool kernelFormRunsOn(KernelForm form, const ProcessorFeatures& features);
// The fastest form of the build that runs there (Portable at least).
KernelForm fastestKernelFormOn(const ProcessorFeatures& features, const BuiltForms& built);

// This processor's features, read once per process (all zero off x86).
const ProcessorFeatures& processorFeatures();

// Whether this processor (and OS) can run the form. Portable always can.
bool kernelFormAvailable(KernelForm form);
// The fastest available form, decided once per process.
KernelForm fastestKernelForm();
// The batch kernel of model m (outside 0..7: model 0) in the given form; a form
// this processor cannot run gives the portable kernel.
LaneBatchKernel laneBatchKernel(uint32_t model, KernelForm form);
