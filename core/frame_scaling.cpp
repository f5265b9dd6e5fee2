#include "core/frame_scaling.h"

#include <cstddef>
#include <cstring>

ScaledPlacement placeScaledFrame(uint32_t frameWidth, uint32_t frameHeight, uint32_t areaWidth, uint32_t areaHeight) {
  uint32_t k = 1;
  if (frameWidth != 0 && frameHeight != 0) {
    const uint32_t across = areaWidth / frameWidth;
    const uint32_t down = areaHeight / frameHeight;
    k = across < down ? across : down;
    if (k == 0) k = 1;  // a screen smaller than the frame shows its middle
  }
  ScaledPlacement p{k, 0, 0, frameWidth * k, frameHeight * k};
  p.left = static_cast<int32_t>((static_cast<int64_t>(areaWidth) - p.width) / 2);
  p.top = static_cast<int32_t>((static_cast<int64_t>(areaHeight) - p.height) / 2);
  return p;
}

void scaleFrameNearest(const uint8_t* from, uint32_t fromPitch, uint32_t width, uint32_t height, uint32_t factor,
                       uint8_t* to, uint32_t toPitch) {
  for (uint32_t r = 0; r < height; ++r) {
    const uint8_t* source = from + static_cast<size_t>(r) * fromPitch;
    uint8_t* first = to + static_cast<size_t>(r) * factor * toPitch;
    if (factor == 1) {
      std::memcpy(first, source, width);
      continue;
    }
    uint8_t* out = first;
    for (uint32_t x = 0; x < width; ++x, out += factor) std::memset(out, source[x], factor);
    // The block's other rows are copies of its first.
    for (uint32_t copy = 1; copy < factor; ++copy) {
      std::memcpy(first + static_cast<size_t>(copy) * toPitch, first, static_cast<size_t>(width) * factor);
    }
  }
}
