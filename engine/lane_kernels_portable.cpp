// The plain f32 lane kernels: one point at a time, every value a float. This is
// the definition the vector forms are checked against.
#include "engine/lane_forms.h"
#include "engine/lane_recurrences.h"

namespace {

template <uint32_t Model>
void countBatch(const LaneBatch& batch, uint16_t limit) {
  for (uint32_t i = 0; i < batch.n; ++i) {
    batch.counts[i] = countLane<Model>(batch.zRe[i], batch.zIm[i], batch.cRe[i], batch.cIm[i], limit);
  }
}

}  // namespace

const LaneBatchKernel portableLaneKernels[8] = {
    countBatch<0>, countBatch<1>, countBatch<2>, countBatch<3>,
    countBatch<4>, countBatch<5>, countBatch<6>, countBatch<7>,
};
