#pragma once
// A small frame shown on a larger screen by whole-number scaling: every pixel
// becomes a k x k block, so the picture keeps its look, centred on the screen.
#include <cstdint>

struct ScaledPlacement {
  uint32_t factor;        // k: the largest whole number with k*W <= area width and k*H <= area height, at least 1
  int32_t left, top;      // where the scaled frame starts in the area; negative where it is larger
  uint32_t width, height;  // k*W, k*H
};

ScaledPlacement placeScaledFrame(uint32_t frameWidth, uint32_t frameHeight, uint32_t areaWidth, uint32_t areaHeight);

// Writes `height * factor` rows of `width * factor` bytes at `to` (`toPitch`
// bytes apart) from `height` rows of `width` bytes at `from`.
void scaleFrameNearest(const uint8_t* from, uint32_t fromPitch, uint32_t width, uint32_t height, uint32_t factor,
                       uint8_t* to, uint32_t toPitch);
