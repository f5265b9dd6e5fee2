#pragma once
// The comparison points of the benchmarks: two-lane f32 pair kernels written
// plainly and compiled at -O2 without vector instructions.
#include "engine/kernels.h"

// The plain lane kernel on each lane in turn, each run to its end.
extern const PairKernel baselineSequentialKernels[8];
// Both lanes stepped together until both have escaped.
extern const PairKernel baselinePairKernels[8];
