#include "core/animation.h"

ParameterPath startAnimation(const EngineState& state, uint32_t startMs) {
  ParameterPath path = state.path;
  seedParameterPath(path, startMs);
  return path;
}

JuliaParameter animationAt(const ParameterPath& path, uint32_t nowMs) { return parameterAt(path, nowMs - path.startMs); }
