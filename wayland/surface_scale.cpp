#include "wayland/surface_scale.h"

#include <algorithm>
#include <cmath>

PixelSize integerScaledSize(PixelSize logical, int32_t scale) {
  const uint32_t s = scale > 0 ? static_cast<uint32_t>(scale) : 1u;
  return {logical.width * s, logical.height * s};
}

PixelSize fractionalScaledSize(PixelSize logical, uint32_t scale120) {
  if (scale120 == 0) scale120 = 120;
  const auto scaled = [scale120](uint32_t side) {
    return static_cast<uint32_t>((static_cast<uint64_t>(side) * scale120 + 60) / 120);
  };
  return {scaled(logical.width), scaled(logical.height)};
}

int32_t integerScaleOn(const std::vector<int32_t>& outputScales, int32_t fallback) {
  int32_t scale = 0;
  for (int32_t s : outputScales) scale = std::max(scale, s);
  if (scale <= 0) scale = fallback;
  return scale > 0 ? scale : 1;
}

int32_t bufferCoordinate(double logical, uint32_t logicalSide, uint32_t bufferSide) {
  if (logicalSide == 0) return static_cast<int32_t>(std::floor(logical));
  const double scaled = std::floor(logical * bufferSide / logicalSide);
  return static_cast<int32_t>(std::fmax(std::fmin(scaled, 1e9), -1e9));
}
