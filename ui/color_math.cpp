/*
 * Converts RGB to hue, saturation and value and back over six 60-degree sectors: the largest
 * channel places the hue one way, and the sector picks the order of the channels on the way back.
 */
#include "ui/color_math.h"

#include <algorithm>
#include <cmath>

Hsv hsvFromRgb(uint32_t rgb) {
  const double r = redOf(rgb) / 255.0, g = greenOf(rgb) / 255.0, b = blueOf(rgb) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  const double range = high - low;
  // Black gets saturation 0, which avoids dividing by zero; grays keep hue 0.
  Hsv hsv{0.0, high > 0.0 ? range / high : 0.0, high};
  if (range > 0.0) {
    double h;
    if (high == r) {
      h = (g - b) / range;
    } else if (high == g) {
      h = 2.0 + (b - r) / range;
    } else {
      h = 4.0 + (r - g) / range;
    }
    h *= 60.0;
    if (h < 0.0) h += 360.0;
    hsv.hue = h >= 360.0 ? 0.0 : h;
  }
  return hsv;
}

uint32_t rgbFromHsv(const Hsv& hsv) {
  const double s = std::clamp(hsv.saturation, 0.0, 1.0), v = std::clamp(hsv.value, 0.0, 1.0);
  double h = std::fmod(hsv.hue, 360.0);
  if (h < 0.0) h += 360.0;
  const double sector = h / 60.0;
  // A tiny negative hue can round to exactly 360 above, so sector 6 is held to 5. Hue 210 at full
  // saturation and value gives i = 3, f = 0.5 and q = 0.5, so 0x0080FF.
  const int i = std::min(static_cast<int>(sector), 5);
  const double f = sector - i;
  const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
  double r, g, b;
  switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  const auto channel = [](double x) { return static_cast<uint32_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255.0)); };
  return rgbOf(channel(r), channel(g), channel(b));
}
