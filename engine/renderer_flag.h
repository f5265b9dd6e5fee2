#pragma once
// renderFrame with the pixel-to-z flag given instead of taken from the model
// table, so the other half of the seed layout can be exercised.
#include <cstdint>

void renderFrameWithFlag(uint8_t* pixels, uint32_t pitch, float cRe, float cIm, uint8_t pixelToZ);
