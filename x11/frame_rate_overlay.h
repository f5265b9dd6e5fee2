#pragma once
// --fps: the frames shown in the last second, written in the bottom left
// corner as hacks do.
#include <X11/Xlib.h>

#include <cstdint>

struct FrameRateOverlay {
  uint64_t periodStartUs = 0;
  uint32_t framesInPeriod = 0;
  char text[32] = "";
};

// Counts a frame shown at `nowUs`; the text changes once a second.
void countShownFrame(FrameRateOverlay& overlay, uint64_t nowUs);

// The text over the frame, white on a black shadow, in the default font.
void drawFrameRate(Display* display, Drawable window, GC gc, const FrameRateOverlay& overlay, uint32_t height,
                   unsigned long white, unsigned long black);
