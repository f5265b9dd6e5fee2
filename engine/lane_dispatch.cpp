// Chooses among the lane kernel forms: what this processor and OS can run, and
// the fastest of those, decided once.
#include "engine/lane_batch.h"
#include "engine/lane_forms.h"

#ifdef VORLITH_HAS_X86_LANES
#include <cpuid.h>
#endif

namespace {

// The feature bits the forms need (Intel SDM, CPUID and XCR0).
constexpr uint32_t Leaf1EdxSse2 = 1u << 26;
constexpr uint32_t Leaf1EcxPopcnt = 1u << 23;
constexpr uint32_t Leaf1EcxOsxsave = 1u << 27;
constexpr uint32_t Leaf1EcxAvx = 1u << 28;
constexpr uint32_t Leaf7EbxAvx2 = 1u << 5;
constexpr uint32_t Leaf7EbxAvx512F = 1u << 16;
constexpr uint32_t Leaf7EbxAvx512Dq = 1u << 17;
constexpr uint32_t Leaf7EbxAvx512Bw = 1u << 30;
constexpr uint32_t Leaf7EbxAvx512Vl = 1u << 31;
// SSE and AVX (YMM upper halves) state.
constexpr uint64_t Xcr0Ymm = 0x6;
// Those, the opmask registers, the upper halves of ZMM0..15 and ZMM16..31.
constexpr uint64_t Xcr0Zmm = 0xE6;

BuiltForms builtForms() {
  BuiltForms built{false, false, false};
#ifdef VORLITH_HAS_X86_LANES
  built.sse2Avx2 = true;
#endif
#ifdef VORLITH_HAS_AVX512_LANES
  built.avx512 = true;
#endif
#ifdef VORLITH_HAS_WASM_LANES
  built.wasmSimd = true;
#endif
  return built;
}

ProcessorFeatures readProcessorFeatures() {
  ProcessorFeatures f{};
#ifdef VORLITH_HAS_X86_LANES
  // __get_cpuid_max also answers 0 on a 32-bit processor without CPUID.
  f.maxLeaf = __get_cpuid_max(0, nullptr);
  unsigned a, b, c, d;
  if (f.maxLeaf >= 1) {
    __cpuid_count(1, 0, a, b, c, d);
    f.leaf1Ecx = c;
    f.leaf1Edx = d;
  }
  if (f.maxLeaf >= 7) {
    __cpuid_count(7, 0, a, b, c, d);
    f.leaf7Ebx = b;
  }
  // XGETBV faults unless the OS has set OSXSAVE.
  if ((f.leaf1Ecx & Leaf1EcxOsxsave) != 0) {
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    f.xcr0 = static_cast<uint64_t>(hi) << 32 | lo;
  }
#endif
  return f;
}

bool has(uint32_t word, uint32_t bits) { return (word & bits) == bits; }

}  // namespace

bool kernelFormRunsOn(KernelForm form, const ProcessorFeatures& f) {
  const uint32_t leaf1Ecx = f.maxLeaf >= 1 ? f.leaf1Ecx : 0;
  const uint32_t leaf1Edx = f.maxLeaf >= 1 ? f.leaf1Edx : 0;
  const uint32_t leaf7Ebx = f.maxLeaf >= 7 ? f.leaf7Ebx : 0;
  const uint64_t xcr0 = has(leaf1Ecx, Leaf1EcxOsxsave) ? f.xcr0 : 0;
  const bool avx2 = has(leaf1Ecx, Leaf1EcxOsxsave | Leaf1EcxAvx | Leaf1EcxPopcnt) && (xcr0 & Xcr0Ymm) == Xcr0Ymm &&
                    has(leaf7Ebx, Leaf7EbxAvx2);
  switch (form) {
    case KernelForm::Portable:
      return true;
    case KernelForm::Sse2:
      return has(leaf1Edx, Leaf1EdxSse2);
    case KernelForm::Avx2:
      return avx2;
    case KernelForm::Avx512:
      return avx2 && (xcr0 & Xcr0Zmm) == Xcr0Zmm &&
             has(leaf7Ebx, Leaf7EbxAvx512F | Leaf7EbxAvx512Dq | Leaf7EbxAvx512Bw | Leaf7EbxAvx512Vl);
    case KernelForm::WasmSimd:
      // A module built with SIMD loads only where the browser runs it.
      return true;
  }
  return false;
}

KernelForm fastestKernelFormOn(const ProcessorFeatures& f, const BuiltForms& built) {
  if (built.wasmSimd) return KernelForm::WasmSimd;
  if (built.avx512 && kernelFormRunsOn(KernelForm::Avx512, f)) return KernelForm::Avx512;
  if (built.sse2Avx2 && kernelFormRunsOn(KernelForm::Avx2, f)) return KernelForm::Avx2;
  if (built.sse2Avx2 && kernelFormRunsOn(KernelForm::Sse2, f)) return KernelForm::Sse2;
  return KernelForm::Portable;
}

const ProcessorFeatures& processorFeatures() {
  static const ProcessorFeatures features = readProcessorFeatures();
  return features;
}

bool kernelFormAvailable(KernelForm form) {
  const BuiltForms built = builtForms();
  switch (form) {
    case KernelForm::Portable:
      return true;
    case KernelForm::Sse2:
    case KernelForm::Avx2:
      return built.sse2Avx2 && kernelFormRunsOn(form, processorFeatures());
    case KernelForm::Avx512:
      return built.avx512 && kernelFormRunsOn(form, processorFeatures());
    case KernelForm::WasmSimd:
      return built.wasmSimd;
  }
  return false;
}

KernelForm fastestKernelForm() {
  static const KernelForm fastest = fastestKernelFormOn(processorFeatures(), builtForms());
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
