#include "core/explorer_view.h"

#include <cmath>

namespace {

// Magnitudes below this count as this: far below any spacing a view reaches.
constexpr double SmallestMagnitude = 0x1p-64;
// How often a view is widened before it resolves: each time by what the
// widened edges need, which settles at once but where an edge crosses a power
// of two.
constexpr int Widenings = 8;

// One step of the f32 grid at |x|: the last bit of a float of that magnitude.
double f32Step(double x) {
  int exponent = 0;
  std::frexp(std::fmax(std::fabs(x), SmallestMagnitude), &exponent);
  return std::ldexp(1.0, exponent - 24);
}

// The last bit of the f32 spacing itself: the grid the edges lie on.
double gridOf(float spacing) { return f32Step(spacing); }

// x rounded to the grid, a power of two: dividing and multiplying by it is exact.
double snapped(double x, double grid) { return std::nearbyint(x / grid) * grid; }

double farthest(double a, double b, double c) { return std::fmax(std::fmax(std::fabs(a), std::fabs(b)), c); }

// The aligned view of spacings dx, dy whose pixel (column, row) shows (x, y).
ExploredView alignedView(double x, double y, double column, double row, float dx, float dy, uint32_t width,
                         uint32_t height) {
  ExploredView v;
  v.width = width;
  v.height = height;
  v.rect.xMin = snapped(x - column * static_cast<double>(dx), gridOf(dx));
  v.rect.yMin = snapped(y - row * static_cast<double>(dy), gridOf(dy));
  v.rect.xMax = v.rect.xMin + static_cast<double>(width) * dx;
  v.rect.yMax = v.rect.yMin + static_cast<double>(height) * dy;
  return v;
}

float roundedUp(double x) {
  float f = static_cast<float>(x);
  if (static_cast<double>(f) < x) f = std::nextafter(f, INFINITY);
  return f;
}

// The aligned view whose pixel (column, row) shows (x, y), its spacing the
// wanted one held to the limits.
ViewChange anchoredView(double x, double y, double column, double row, double wanted, uint32_t width,
                        uint32_t height, const ViewLimits& limits) {
  ViewChange change;
  if (wanted > limits.widestSpacing) {
    wanted = limits.widestSpacing;
    change.limit = ViewLimit::Widest;
  }
  float dx = static_cast<float>(wanted);
  for (int i = 0; i <= Widenings; ++i) {
    const float dy = static_cast<float>(static_cast<double>(dx) * limits.pixelRatio);
    change.view = alignedView(x, y, column, row, dx, dy, width, height);
    const PlaneRectangle& r = change.view.rect;
    const double needX = leastSpacing(farthest(r.xMin, r.xMax, limits.cReach));
    const double needY = leastSpacing(farthest(r.yMin, r.yMax, limits.cReach));
    if (dx >= needX && dy >= needY) break;
    change.limit = ViewLimit::Deepest;
    dx = roundedUp(std::fmax(needX, needY / limits.pixelRatio));
  }
  return change;
}

}  // namespace

float viewSpacingX(const ExploredView& v) {
  return static_cast<float>((v.rect.xMax - v.rect.xMin) / static_cast<double>(v.width));
}

float viewSpacingY(const ExploredView& v) {
  return static_cast<float>((v.rect.yMax - v.rect.yMin) / static_cast<double>(v.height));
}

double viewColumnX(const ExploredView& v, double k) { return v.rect.xMin + k * static_cast<double>(viewSpacingX(v)); }

double viewRowY(const ExploredView& v, double r) { return v.rect.yMin + r * static_cast<double>(viewSpacingY(v)); }

double leastSpacing(double magnitude) { return DepthSteps * f32Step(magnitude); }

bool viewResolved(const ExploredView& v, double cReach) {
  const PlaneRectangle& r = v.rect;
  return viewSpacingX(v) >= leastSpacing(farthest(r.xMin, r.xMax, cReach)) &&
         viewSpacingY(v) >= leastSpacing(farthest(r.yMin, r.yMax, cReach));
}

ViewChange zoomedAt(const ExploredView& v, double column, double row, double factor, const ViewLimits& limits) {
  return anchoredView(viewColumnX(v, column), viewRowY(v, row), column, row, viewSpacingX(v) / factor, v.width,
                      v.height, limits);
}

ViewChange zoomedToBox(const ExploredView& v, int32_t c0, int32_t r0, int32_t c1, int32_t r1,
                       const ViewLimits& limits) {
  const double left = std::fmin(c0, c1), right = std::fmax(c0, c1) + 1.0;
  const double top = std::fmin(r0, r1), bottom = std::fmax(r0, r1) + 1.0;
  const double across = (right - left) * viewSpacingX(v) / v.width;
  const double down = (bottom - top) * viewSpacingY(v) / (v.height * limits.pixelRatio);
  return anchoredView(viewColumnX(v, (left + right) / 2), viewRowY(v, (top + bottom) / 2), v.width / 2.0,
                      v.height / 2.0, std::fmax(across, down), v.width, v.height, limits);
}

ExploredView pannedBy(const ExploredView& v, int32_t columns, int32_t rows, const ViewLimits& limits) {
  ExploredView out = v;
  const double shiftX = -static_cast<double>(columns) * viewSpacingX(v);
  const double shiftY = -static_cast<double>(rows) * viewSpacingY(v);
  if (std::fabs((v.rect.xMin + v.rect.xMax) / 2 + shiftX) <= limits.centreReach) {
    out.rect.xMin += shiftX;
    out.rect.xMax += shiftX;
  }
  if (std::fabs((v.rect.yMin + v.rect.yMax) / 2 + shiftY) <= limits.centreReach) {
    out.rect.yMin += shiftY;
    out.rect.yMax += shiftY;
  }
  return out;
}

ExploredView resizedView(const ExploredView& v, uint32_t width, uint32_t height) {
  return alignedView((v.rect.xMin + v.rect.xMax) / 2, (v.rect.yMin + v.rect.yMax) / 2, width / 2.0, height / 2.0,
                     viewSpacingX(v), viewSpacingY(v), width, height);
}

ViewChange heldToLimits(const ExploredView& v, const ViewLimits& limits) {
  if (viewResolved(v, limits.cReach)) return ViewChange{v, ViewLimit::None};
  ViewChange change = anchoredView((v.rect.xMin + v.rect.xMax) / 2, (v.rect.yMin + v.rect.yMax) / 2, v.width / 2.0,
                                   v.height / 2.0, viewSpacingX(v), v.width, v.height, limits);
  change.limit = ViewLimit::Deepest;
  return change;
}
