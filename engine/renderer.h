#pragma once
// Fills a frame of palette indices (low byte of each escape count) for one c.
#include <cstdint>

#include "engine/view.h"

// pixels: state.height rows of `pitch` bytes, row 0 at yMin; pitch is the width
// rounded up to a multiple of 4. Writes nothing outside rows 0..H-1, allocates
// nothing. A state without a size or kernels draws nothing.
void renderFrame(const EngineState& state, uint8_t* pixels, uint32_t pitch, float cRe, float cIm);
