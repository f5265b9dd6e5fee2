#pragma once
// The animation: each frame's c from the parameter path (phases seeded from
// the start time, a millisecond clock, as the Windows saver does), rendered
// on the pool, turned into the window's pixels through the palette and shown;
// then, until the next frame is due (one every delay, core/frame_schedule.h),
// the loop watches the window and the ending signals.
#include <cstdint>
#include <string>

#include "engine/render_pool.h"
#include "x11/window_target.h"

struct FrameLoopOptions {
  uint32_t delayUs;
  bool showFps;
  std::string snapshotFolder;  // F12's folder in an own window; empty: none
};

// Runs until a signal, the window's end, q, Escape or the close button; draws
// with the live settings. Gives the exit code: 0, or 1 after an X error or
// when no image can be made.
int runFrameLoop(HackWindow& window, RenderPool& pool, const FrameLoopOptions& options);

// For the server going away mid-run: lets go of the shared-memory segment
// without talking to the server.
void detachLiveFrameSegment();
