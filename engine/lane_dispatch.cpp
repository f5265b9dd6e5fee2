// Chooses among the lane kernel forms: what this processor and OS can run, and
// the fastest of those, decided once.
#include "engine/lane_batch.h"
#include "engine/lane_forms.h"

bool kernelFormAvailable(KernelForm form) {
  return form == KernelForm::Portable;
}

KernelForm fastestKernelForm() {
  return KernelForm::Portable;
}

LaneBatchKernel laneBatchKernel(uint32_t model, KernelForm form) {
  (void)form;
  if (model >= 8) model = 0;
  return portableLaneKernels[model];
}
