// The vector form chosen from a processor's and its OS's feature bits: a table
// of processors that lack one thing each, OSes that do not save the wide
// registers, and builds that hold fewer forms.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/lane_batch.h"

namespace {

constexpr uint32_t Sse2 = 1u << 26;      // leaf 1, EDX
constexpr uint32_t Popcnt = 1u << 23;    // leaf 1, ECX
constexpr uint32_t Osxsave = 1u << 27;
constexpr uint32_t Avx = 1u << 28;
constexpr uint32_t Avx2 = 1u << 5;       // leaf 7, EBX
constexpr uint32_t Avx512F = 1u << 16;
constexpr uint32_t Avx512Dq = 1u << 17;
constexpr uint32_t Avx512Bw = 1u << 30;
constexpr uint32_t Avx512Vl = 1u << 31;
constexpr uint32_t Avx512 = Avx512F | Avx512Dq | Avx512Bw | Avx512Vl;
constexpr uint32_t Ecx = Popcnt | Osxsave | Avx;
// x87, SSE, AVX, opmask, ZMM0..15 upper halves, ZMM16..31.
constexpr uint64_t SavesAll = 0xE7;

struct Case {
  const char* what;
  ProcessorFeatures features;
  KernelForm everyForm;  // in a build with every form (x86-64)
  KernelForm noAvx512;   // in a build without the AVX-512 unit (32-bit x86)
};

const Case cases[] = {
    {"AVX-512 processor, OS saves every state", {0xD, Ecx, Sse2, Avx2 | Avx512, SavesAll}, KernelForm::Avx512,
     KernelForm::Avx2},
    {"AVX-512 without F", {0xD, Ecx, Sse2, Avx2 | (Avx512 & ~Avx512F), SavesAll}, KernelForm::Avx2, KernelForm::Avx2},
    {"AVX-512 without DQ", {0xD, Ecx, Sse2, Avx2 | (Avx512 & ~Avx512Dq), SavesAll}, KernelForm::Avx2,
     KernelForm::Avx2},
    {"AVX-512 without BW", {0xD, Ecx, Sse2, Avx2 | (Avx512 & ~Avx512Bw), SavesAll}, KernelForm::Avx2,
     KernelForm::Avx2},
    {"AVX-512 without VL", {0xD, Ecx, Sse2, Avx2 | (Avx512 & ~Avx512Vl), SavesAll}, KernelForm::Avx2,
     KernelForm::Avx2},
    {"AVX-512 but no AVX2 bit", {0xD, Ecx, Sse2, Avx512, SavesAll}, KernelForm::Sse2, KernelForm::Sse2},
    {"OS saves YMM, not ZMM", {0xD, Ecx, Sse2, Avx2 | Avx512, 0x7}, KernelForm::Avx2, KernelForm::Avx2},
    {"OS saves ZMM, not the opmask registers", {0xD, Ecx, Sse2, Avx2 | Avx512, 0xC7}, KernelForm::Avx2,
     KernelForm::Avx2},
    {"OS saves the low ZMM halves only", {0xD, Ecx, Sse2, Avx2 | Avx512, 0x67}, KernelForm::Avx2, KernelForm::Avx2},
    {"OS saves SSE state only", {0xD, Ecx, Sse2, Avx2 | Avx512, 0x3}, KernelForm::Sse2, KernelForm::Sse2},
    {"OS saves AVX without SSE state", {0xD, Ecx, Sse2, Avx2, 0x5}, KernelForm::Sse2, KernelForm::Sse2},
    {"no OSXSAVE: XCR0 not readable", {0xD, Ecx & ~Osxsave, Sse2, Avx2 | Avx512, SavesAll}, KernelForm::Sse2,
     KernelForm::Sse2},
    {"AVX2 processor", {0xD, Ecx, Sse2, Avx2, 0x7}, KernelForm::Avx2, KernelForm::Avx2},
    {"AVX2 without AVX", {0xD, Ecx & ~Avx, Sse2, Avx2, 0x7}, KernelForm::Sse2, KernelForm::Sse2},
    {"AVX2 without POPCNT", {0xD, Ecx & ~Popcnt, Sse2, Avx2, 0x7}, KernelForm::Sse2, KernelForm::Sse2},
    {"AVX processor without AVX2", {0xD, Ecx, Sse2, 0, 0x7}, KernelForm::Sse2, KernelForm::Sse2},
    {"leaf 7 beyond the highest leaf", {6, Ecx, Sse2, Avx2 | Avx512, SavesAll}, KernelForm::Sse2, KernelForm::Sse2},
    {"32-bit processor without SSE2", {2, 0, 0, 0, 0}, KernelForm::Portable, KernelForm::Portable},
    {"no CPUID at all", {0, Ecx, Sse2, Avx2 | Avx512, SavesAll}, KernelForm::Portable, KernelForm::Portable},
};

const char* nameOf(KernelForm form) {
  switch (form) {
    case KernelForm::Portable: return "portable";
    case KernelForm::Sse2: return "sse2";
    case KernelForm::Avx2: return "avx2";
    case KernelForm::Avx512: return "avx512";
    case KernelForm::WasmSimd: return "wasm-simd";
  }
  return "?";
}

TEST(KernelFormChoice, EachProcessorAndOsGetsTheFastestFormItCanRun) {
  for (const Case& c : cases) {
    EXPECT_STREQ(nameOf(fastestKernelFormOn(c.features, BuiltForms{true, true, false})), nameOf(c.everyForm)) << c.what;
    EXPECT_STREQ(nameOf(fastestKernelFormOn(c.features, BuiltForms{true, false, false})), nameOf(c.noAvx512)) << c.what;
    // A build without vector units (not x86) runs the plain form anywhere.
    EXPECT_EQ(fastestKernelFormOn(c.features, BuiltForms{false, false, false}), KernelForm::Portable) << c.what;
    // A module built for the browser has the WebAssembly form alone, which runs wherever the module loads.
    EXPECT_EQ(fastestKernelFormOn(c.features, BuiltForms{false, false, true}), KernelForm::WasmSimd) << c.what;
    // A form runs exactly where it or a faster one is chosen, down the ladder.
    EXPECT_TRUE(kernelFormRunsOn(KernelForm::Portable, c.features)) << c.what;
    EXPECT_EQ(kernelFormRunsOn(KernelForm::Avx512, c.features), c.everyForm == KernelForm::Avx512) << c.what;
  }
}

// The run-time choice is the table's function of this processor's bits.
TEST(KernelFormChoice, ThisProcessorFollowsItsFeatureBits) {
  const ProcessorFeatures& here = processorFeatures();
  for (KernelForm form : {KernelForm::Sse2, KernelForm::Avx2, KernelForm::Avx512}) {
    if (kernelFormAvailable(form)) {
      EXPECT_TRUE(kernelFormRunsOn(form, here)) << nameOf(form);
    }
  }
  EXPECT_TRUE(kernelFormAvailable(fastestKernelForm()));
  EXPECT_TRUE(kernelFormRunsOn(fastestKernelForm(), here));
}

}  // namespace
