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

// Whether this processor (and OS) can run the form. Portable always can.
bool kernelFormAvailable(KernelForm form);
// The fastest available form, decided once per process.
KernelForm fastestKernelForm();
// The batch kernel of model m (outside 0..7: model 0) in the given form; a form
// this processor cannot run gives the portable kernel.
LaneBatchKernel laneBatchKernel(uint32_t model, KernelForm form);
