#pragma once
// The animation's path of c as points, to be drawn over the parameter map:
// the same ParameterPath and parameterAt that give each frame's c
// (animationAt), sampled over one period of the Lissajous curve, or over a long
// first stretch of it where the period is longer. Platform-free.
#include <cstdint>
#include <vector>

#include "engine/view.h"

struct PathTrace {
  std::vector<uint32_t> timesMs;       // since the path's start, rising
  std::vector<JuliaParameter> points;  // parameterAt(path, timesMs[i])
  uint32_t periodMs = 0;  // after it the curve repeats; 0 where c stands still
  bool whole = false;     // the points reach the end of a period
};

// The points of the path whose speeds are speedRe and speedIm (the settings'
// units, 0.00001 rad/ms: the curve closes after 2 pi / (0.00001 gcd) ms), at
// least 64 a turn of the faster part, at most maxPoints.
PathTrace tracePath(const ParameterPath& path, uint32_t speedRe, uint32_t speedIm, uint32_t maxPoints = 16384);
