#pragma once
// The batch kernels of models 0..7 in each instruction-set form. Only the
// dispatcher reads these tables.
#include "engine/lane_batch.h"

extern const LaneBatchKernel portableLaneKernels[8];
