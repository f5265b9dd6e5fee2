#include "tests/lanes/lane_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

const KernelForm allForms[5] = {KernelForm::Portable, KernelForm::Sse2, KernelForm::Avx2, KernelForm::Avx512,
                                KernelForm::WasmSimd};

std::vector<KernelForm> availableForms() {
  std::vector<KernelForm> forms;
  for (KernelForm f : allForms) {
    if (kernelFormAvailable(f)) forms.push_back(f);
  }
  return forms;
}

const char* formName(KernelForm form) {
  switch (form) {
    case KernelForm::Portable: return "portable";
    case KernelForm::Sse2: return "sse2";
    case KernelForm::Avx2: return "avx2";
    case KernelForm::Avx512: return "avx512";
    case KernelForm::WasmSimd: return "wasm_simd";
  }
  return "?";
}

namespace {

constexpr uint16_t Guard = 0xA5A5;
constexpr uint32_t GuardSlots = 16;

// Room for the points at `offset` floats past a 64-byte boundary.
float* placeAt(std::vector<float>& storage, uint32_t n, uint32_t offset) {
  storage.assign(n + offset + 16, 0.0f);
  uintptr_t p = reinterpret_cast<uintptr_t>(storage.data());
  uint32_t skip = static_cast<uint32_t>((64 - p % 64) % 64 / sizeof(float));
  return storage.data() + skip + offset;
}

}  // namespace

std::vector<uint16_t> runForm(KernelForm form, uint32_t model, const std::vector<LanePoint>& points,
                              uint16_t limit, uint32_t offset, bool oneC) {
  const uint32_t n = static_cast<uint32_t>(points.size());
  std::vector<float> zr, zi, cr, ci;
  float* zRe = placeAt(zr, n, offset);
  float* zIm = placeAt(zi, n, offset);
  float* cRe = placeAt(cr, n, offset);
  float* cIm = placeAt(ci, n, offset);
  for (uint32_t i = 0; i < n; ++i) {
    zRe[i] = points[i].zRe;
    zIm[i] = points[i].zIm;
    cRe[i] = points[i].cRe;
    cIm[i] = points[i].cIm;
  }
  std::vector<uint16_t> out(offset + n + GuardSlots, Guard);
  const LaneBatch batch{zRe, zIm, cRe, cIm, out.data() + offset, n, oneC};
  laneBatchKernel(model, form)(batch, limit);
  for (uint32_t i = 0; i < offset; ++i) EXPECT_EQ(out[i], Guard) << "slot before the batch written";
  for (uint32_t i = 0; i < GuardSlots; ++i) EXPECT_EQ(out[offset + n + i], Guard) << "slot after the batch written";
  return std::vector<uint16_t>(out.begin() + offset, out.begin() + offset + n);
}
