#pragma once
// c of each frame: the path's speeds and amplitudes of a screen's state, its
// phases seeded from the millisecond the animation starts. Every host reads
// its own millisecond counter (timeGetTime, or a monotonic clock cut to 32
// bits); the time since the start wraps with it. Platform-free.
#include <cstdint>

#include "engine/view.h"

// The state's path, started at startMs: its phases drawn from that seed.
ParameterPath startAnimation(const EngineState& state, uint32_t startMs);

// c at nowMs of the same counter: parameterAt the unsigned 32-bit difference
// nowMs - startMs, so a counter that wrapped since the start goes on smoothly.
JuliaParameter animationAt(const ParameterPath& path, uint32_t nowMs);
