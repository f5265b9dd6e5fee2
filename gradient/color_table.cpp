#include <algorithm>

#include "gradient/gradient.h"

namespace {

constexpr uint32_t ColorMask = 0x00FFFFFF;

// The stops the table is built from. A record read from storage may break what
// the editor keeps (at most 256 stops, positions in [0, 1], sorted): take at
// most 256, move positions into [0, 1] (NaN counts as 0) and order them by
// position, keeping equal positions in their stored order. A sound record
// comes out unchanged.
int usableStops(const Gradient& gradient, GradientStop* stops) {
  const int count = std::min<int>(gradient.stopCount, MaxGradientStops);
  for (int j = 0; j < count; ++j) {
    float p = gradient.stops[j].position;
    if (!(p >= 0.0f)) p = 0.0f;
    if (p > 1.0f) p = 1.0f;
    stops[j] = GradientStop{gradient.stops[j].color & ColorMask, p};
  }
  std::stable_sort(stops, stops + count,
                   [](const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
  return count;
}

}  // namespace

void buildColorTable(uint32_t* table, int16_t n, const Gradient& gradient) {
  const uint32_t startColor = gradient.startColor & ColorMask;
  const uint32_t endColor = gradient.endColor & ColorMask;
  const uint16_t mode = gradient.interpolation;
  // A table of one entry has no step to divide by; it holds the start color.
  if (n < 0) return;
  if (n == 0) {
    table[0] = startColor;
    return;
  }

  const double step = static_cast<float>(1.0 / n);
  // Exact in double: a 15-bit index times a 24-bit significand.
  auto x = [step](int i) { return i * step; };

  GradientStop stops[MaxGradientStops];
  const int m = usableStops(gradient, stops);

  if (m == 0) {
    for (int i = 0; i <= n; ++i) {
      table[i] = blendColors(startColor, endColor, static_cast<float>(x(i)), mode);
    }
    return;
  }

  table[0] = startColor;
  int i = 1;
  // The bounds on i are redundant for sorted positions in [0, 1] and keep the
  // writes inside the table regardless.
  const double first = stops[0].position;
  for (; i <= n && x(i) <= first; ++i) {
    table[i] = blendColors(startColor, stops[0].color, static_cast<float>(x(i) / first), mode);
  }
  for (int j = 0; j + 1 < m; ++j) {
    const double from = stops[j].position;
    const double to = stops[j + 1].position;
    // Entered only with from <= x(i) < to, so the width is never zero.
    for (; i <= n && x(i) < to; ++i) {
      table[i] = blendColors(stops[j].color, stops[j + 1].color,
                             static_cast<float>((x(i) - from) / (to - from)), mode);
    }
  }
  table[n] = endColor;
  const double last = stops[m - 1].position;
  // Runs only with x(i) >= last and i < n, so last < 1.
  for (; i < n; ++i) {
    table[i] = blendColors(stops[m - 1].color, endColor, static_cast<float>((x(i) - last) / (1.0 - last)), mode);
  }
}
