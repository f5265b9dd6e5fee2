#pragma once
// The frames of a clip drawn several at once, each on a saver run of its own
// drawing thread, and written in order as soon as a frame and every one
// before it are done; the drawing threads also make what each frame becomes
// for the outputs (its colors, its GIF bytes, its video picture), so encoding
// overlaps drawing. Each frame's bytes are what one thread would draw. A
// clip holds at most two frames a drawing thread, and fewer drawing threads
// (each with more threads of its own) where frames are large.
#include <cstdint>
#include <string>

#include "tools/render/progress.h"
#include "tools/render/render_inputs.h"
#include "tools/render/render_options.h"
#include "tools/render/render_outputs.h"

// How frames first .. end-1 are shared among `threads` threads.
struct FlightPlan {
  uint32_t drawers = 1;  // frames drawn at once
  uint32_t slots = 1;    // frames held at once, drawn or waiting to be written
};

FlightPlan planFlight(uint32_t frames, uint32_t threads, size_t frameBytes);

// The threads of drawing thread `drawer` of the plan: `threads` shared out, at least one.
uint32_t drawerThreads(const FlightPlan& plan, uint32_t threads, uint32_t drawer);

// Draws and writes frames first .. o.frames-1; false with a one-line reason
// when a write, a conversion or a thread failed (the caller discards the outputs).
bool renderFramesInFlight(const RenderOptions& o, const RenderInputs& in, Outputs& out, uint32_t first,
                          uint32_t threads, Progress& progress, std::string& error);
