#pragma once
// What a render starts from besides the options: the gradient file and the
// snapshot file, read and checked before any output is touched; and the
// saver run's settings and options that draw its frames.
#include <string>

#include "core/saver_run.h"
#include "core/saver_settings.h"
#include "core/snapshot_reader.h"
#include "engine/view.h"
#include "gradient/gradient.h"
#include "tools/render/render_options.h"

struct RenderInputs {
  bool hasGradient = false;
  Gradient gradient{};
  bool hasSnapshot = false;
  SnapshotContents snapshot{};
};

// False with a one-line message naming the file and the fault.
bool loadRenderInputs(const RenderOptions& o, RenderInputs& in, std::string& error);

// The settings record of the render: the options', or the snapshot's model,
// limit and gradient; --gradient's colors over either.
SaverSettings renderSettings(const RenderOptions& o, const RenderInputs& in);

// How the run draws: the view and kernels asked for, c fixed by --c or the
// snapshot, no pacing, no ending input, at most `threads` threads a screen.
RunOptions renderRunOptions(const RenderOptions& o, const RenderInputs& in, uint32_t threads);

// Starts a run for the render: its path seeded from --seed.
bool startRenderRun(SaverRun& run, const RenderOptions& o, const RenderInputs& in, uint32_t threads);

// The engine state of a screen of the options' size: a snapshot's frame gets
// the snapshot's rectangle at that size, grown to the size's shape unless the
// view is classic.
void shapeRenderView(const RenderOptions& o, const RenderInputs& in, RunScreen& screen);

// The run's millisecond counter at frame f: T = f * 1000 / fps ms after --seed.
uint32_t frameMs(const RenderOptions& o, uint32_t f);
