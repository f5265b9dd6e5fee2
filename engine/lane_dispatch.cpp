// Chooses among the lane kernel forms: what this processor and OS can run, and
// the fastest of those, decided once.
#include "engine/lane_batch.h"
#include "engine/lane_forms.h"

#ifdef VORLITH_HAS_X86_LANES
#include <cpuid.h>
#endif

namespace {

#ifdef VORLITH_HAS_X86_LANES

// __get_cpuid_max also answers 0 on a 32-bit processor without CPUID.
bool cpuidLeaf(unsigned leaf, unsigned& a, unsigned& b, unsigned& c, unsigned& d) {
  if (__get_cpuid_max(0, nullptr) < leaf) return false;
  __cpuid_count(leaf, 0, a, b, c, d);
  return true;
}

bool hasSse2() {
#ifdef __x86_64__
  return true;
#else
  unsigned a, b, c, d;
  return cpuidLeaf(1, a, b, c, d) && (d & bit_SSE2) != 0;
#endif
}

// The OS must save the upper halves of the YMM registers on a task switch:
// XCR0 bits 1 (SSE state) and 2 (AVX state), readable once OSXSAVE is set.
bool osSavesYmm() {
  unsigned lo, hi;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & 6u) == 6u;
}

bool hasAvx2() {
  unsigned a, b, c, d;
  if (!cpuidLeaf(1, a, b, c, d)) return false;
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0 || (c & bit_POPCNT) == 0) return false;
  if (!osSavesYmm()) return false;
  return cpuidLeaf(7, a, b, c, d) && (b & bit_AVX2) != 0;
}

#ifdef VORLITH_HAS_AVX512_LANES

// Besides the YMM state, the OS must save the opmask registers (XCR0 bit 5) and
// all 512 bits of ZMM0..31 (bits 6 and 7).
bool osSavesZmm() {
  unsigned lo, hi;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & 0xE6u) == 0xE6u;
}

// The unit is compiled for AVX-512 F, DQ, BW and VL with POPCNT: all must be there.
bool hasAvx512() {
  unsigned a, b, c, d;
  if (!cpuidLeaf(1, a, b, c, d)) return false;
  if ((c & bit_OSXSAVE) == 0 || (c & bit_POPCNT) == 0) return false;
  if (!osSavesZmm()) return false;
  if (!cpuidLeaf(7, a, b, c, d)) return false;
  const unsigned needed = bit_AVX2 | bit_AVX512F | bit_AVX512DQ | bit_AVX512BW | bit_AVX512VL;
  return (b & needed) == needed;
}

#endif
#endif

KernelForm chooseFastest() {
  if (kernelFormAvailable(KernelForm::WasmSimd)) return KernelForm::WasmSimd;
  if (kernelFormAvailable(KernelForm::Avx512)) return KernelForm::Avx512;
  if (kernelFormAvailable(KernelForm::Avx2)) return KernelForm::Avx2;
  if (kernelFormAvailable(KernelForm::Sse2)) return KernelForm::Sse2;
  return KernelForm::Portable;
}

}  // namespace

bool kernelFormAvailable(KernelForm form) {
  switch (form) {
    case KernelForm::Portable:
      return true;
#ifdef VORLITH_HAS_X86_LANES
    case KernelForm::Sse2: {
      static const bool sse2 = hasSse2();
      return sse2;
    }
    case KernelForm::Avx2: {
      static const bool avx2 = hasAvx2();
      return avx2;
    }
#endif
#ifdef VORLITH_HAS_AVX512_LANES
    case KernelForm::Avx512: {
      static const bool avx512 = hasAvx2() && hasAvx512();
      return avx512;
    }
#endif
#ifdef VORLITH_HAS_WASM_LANES
    case KernelForm::WasmSimd:
      return true;
#endif
    default:
      return false;
  }
}

KernelForm fastestKernelForm() {
  static const KernelForm fastest = chooseFastest();
  return fastest;
}

// A form this processor cannot run gives the plain kernel rather than one that
// would fault.
LaneBatchKernel laneBatchKernel(uint32_t model, KernelForm form) {
  if (model >= 8) model = 0;
  if (!kernelFormAvailable(form)) form = KernelForm::Portable;
  switch (form) {
#ifdef VORLITH_HAS_X86_LANES
    case KernelForm::Sse2: return sse2LaneKernels[model];
    case KernelForm::Avx2: return avx2LaneKernels[model];
#endif
#ifdef VORLITH_HAS_AVX512_LANES
    case KernelForm::Avx512: return avx512LaneKernels[model];
#endif
#ifdef VORLITH_HAS_WASM_LANES
    case KernelForm::WasmSimd: return wasmSimdLaneKernels[model];
#endif
    default: return portableLaneKernels[model];
  }
}
