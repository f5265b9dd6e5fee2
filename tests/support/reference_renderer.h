#pragma once
// The frame renderer written plainly: one PairKernel call per step, in the order
// the algorithm reads. The reference the fast renderer is checked against.
#include <cstdint>

#include "engine/kernels.h"
#include "engine/view.h"

// Same contract as renderFrame, with `kernel` instead of the state's kernels.
void renderFrameSequential(const EngineState& state, uint8_t* pixels, uint32_t pitch, float cRe, float cIm,
                           PairKernel kernel);
