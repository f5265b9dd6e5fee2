#pragma once
// What a render starts from besides the options: the gradient file and the
// snapshot file, read and checked before any output is touched.
#include <string>

#include "engine/view.h"
#include "gradient/gradient.h"
#include "core/snapshot_reader.h"
#include "tools/render/render_options.h"

struct RenderInputs {
  bool hasGradient = false;
  Gradient gradient{};
  bool hasSnapshot = false;
  SnapshotContents snapshot{};
};

// False with a one-line message naming the file and the fault.
bool loadRenderInputs(const RenderOptions& o, RenderInputs& in, std::string& error);

// Sets the tool's settings record and gives the engine state for the options'
// size, view and kernel; a snapshot's frame then gets the snapshot's rectangle
// at that size, grown to the size's shape unless the view is classic.
EngineState applyRenderInputs(const RenderOptions& o, const RenderInputs& in);

// c of frame f: the snapshot's, the options', or the animation path's at
// T = f * 1000 / fps ms.
JuliaParameter frameParameter(const RenderOptions& o, const RenderInputs& in, const EngineState& engine, uint32_t f);
