// The two-lane single-precision kernels: each lane of a seed is one point of
// the model's portable lane kernel, so the pair and batch forms agree exactly.
#include "engine/kernels.h"
#include "engine/lane_batch.h"

namespace {

template <uint32_t Model>
uint32_t pairKernel(const OrbitSeed* seed, uint16_t limit) {
  uint16_t counts[2];
  const LaneBatch batch{seed->zRe, seed->zIm, seed->cRe, seed->cIm, counts, 2};
  laneBatchKernel(Model, KernelForm::Portable)(batch, limit);
  return static_cast<uint32_t>(counts[0]) | static_cast<uint32_t>(counts[1]) << 16;
}

}  // namespace

const PairKernel pairKernels[8] = {
    pairKernel<0>, pairKernel<1>, pairKernel<2>, pairKernel<3>,
    pairKernel<4>, pairKernel<5>, pairKernel<6>, pairKernel<7>,
};
