#pragma once
// The X11 saver's side of the saver run (core/saver_run.h): the window's image
// for each size, the run's finished pieces written into it through the visual's
// pixel format, the image shown, the window's events turned into the run's;
// between frames, until the run's frame schedule says the next is due, it
// watches the window and the ending signals.
#include <cstdint>
#include <string>

#include "core/saver_settings.h"
#include "x11/window_target.h"

struct FrameLoopOptions {
  uint64_t periodUs;           // shortest time between frames; 0: none
  uint32_t maxThreads;         // the run draws with as few as hold the rate
  bool showFps;
  bool reportFrames;           // the frames drawn and their seconds on stderr at the end
  std::string snapshotFolder;  // F12's folder in an own window; empty: none
};

// Runs until a signal, the window's end, q, Escape or the close button; draws
// with `settings`. Gives the exit code: 0, or 1 after an X error or when no
// image can be made.
int runFrameLoop(HackWindow& window, const SaverSettings& settings, const FrameLoopOptions& options);
