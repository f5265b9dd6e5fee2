#pragma once
// The lane kernel forms the benchmarks measure, in order, and their names.
#include "engine/lane_batch.h"

inline constexpr KernelForm benchedForms[] = {KernelForm::Portable, KernelForm::Sse2, KernelForm::Avx2,
                                              KernelForm::Avx512};

inline const char* formName(KernelForm form) {
  switch (form) {
    case KernelForm::Portable: return "portable";
    case KernelForm::Sse2: return "sse2";
    case KernelForm::Avx2: return "avx2";
    case KernelForm::Avx512: return "avx512";
    case KernelForm::WasmSimd: return "wasm_simd";
  }
  return "?";
}
