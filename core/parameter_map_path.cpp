#include "core/parameter_map_path.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr double SpeedUnit = 0.00001;  // rad/ms of one step of a speed setting
constexpr double PointsPerTurn = 64;

}  // namespace

PathTrace tracePath(const ParameterPath& path, uint32_t speedRe, uint32_t speedIm, uint32_t maxPoints) {
  PathTrace trace;
  const uint32_t faster = speedRe > speedIm ? speedRe : speedIm;
  if (faster == 0 || maxPoints < 2) {
    trace.timesMs.push_back(0);
    trace.points.push_back(parameterAt(path, 0));
    trace.whole = faster == 0;
    return trace;
  }
  const uint32_t common = std::gcd(speedRe, speedIm);
  const double period = 2 * std::numbers::pi / (SpeedUnit * common);
  trace.periodMs = static_cast<uint32_t>(std::lround(period));
  const double step = 2 * std::numbers::pi / (SpeedUnit * faster) / PointsPerTurn;
  const double wanted = std::ceil(period / step);
  const uint32_t steps = wanted < maxPoints - 1 ? static_cast<uint32_t>(wanted) : maxPoints - 1;
  trace.whole = wanted <= maxPoints - 1;
  const double each = trace.whole ? period / steps : step;
  trace.timesMs.reserve(steps + 1);
  trace.points.reserve(steps + 1);
  uint32_t last = 0;
  for (uint32_t i = 0; i <= steps; ++i) {
    const uint32_t t = static_cast<uint32_t>(std::lround(i * each));
    if (i > 0 && t == last) continue;  // steps shorter than a millisecond
    trace.timesMs.push_back(t);
    trace.points.push_back(parameterAt(path, t));
    last = t;
  }
  return trace;
}
