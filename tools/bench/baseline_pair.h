#pragma once
// The comparison point of the benchmarks: two-lane f32 pair kernels written
// plainly, both lanes stepped together until both have escaped, compiled
// without vector instructions.
#include "engine/kernels.h"

extern const PairKernel baselinePairKernels[8];
