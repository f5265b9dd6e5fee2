#pragma once
// The saver run of each Windows mode: its view, pacing, threads and end rule,
// started from the render threads' clocks.
#include <cstdint>

#include "core/saver_run.h"

uint32_t processorCount();

// A full-screen pass: any key or button but F12 ends the run, F12 saves the
// frame; drawn with as few of the processors as hold the frame rate.
// framePeriodUs 0 where the present itself waits for the display (Flip).
RunOptions fullScreenRunOptions(ViewShape shape, uint64_t framePeriodUs);

// The preview: square pixels, at most 60 frames a second, on its render thread
// alone (below normal priority, beside the settings window); no input.
RunOptions previewRunOptions();

// startRun at the clocks' now. An F12 request that the last pass did not serve
// before it stopped stays, for the next pass's first frame.
bool startModeRun(SaverRun& run, const SaverSettings& settings, const RunOptions& options);
