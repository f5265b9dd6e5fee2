#pragma once
// The frame renderer written plainly: one PairKernel call per step, in the order
// the algorithm reads. The reference the fast renderer is checked against.
#include <cstdint>

#include "engine/kernels.h"

// Same contract as renderFrame, with `kernel` instead of the engine's kernels.
void renderFrameSequential(uint8_t* pixels, uint32_t pitch, float cRe, float cIm, PairKernel kernel);
// The same with the pixel-to-z flag given instead of taken from the model table.
void renderFrameSequential(uint8_t* pixels, uint32_t pitch, float cRe, float cIm, PairKernel kernel,
                           uint8_t pixelToZ);
