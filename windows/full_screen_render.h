#pragma once
// The classic full screen's render thread: draw, copy into the back buffer,
// flip, serve F12.
#include <windows.h>

#include <cstdint>

#include "windows/full_screen_display.h"
#include "windows/render_thread.h"

// The thread's parameter: the display's surfaces and palette, which the main
// thread makes before the thread starts and releases after it has ended, and
// the classic frame's size (the display mode's).
struct ClassicFrames {
  RenderJob job;
  const FullScreenDisplay* display = nullptr;
  uint32_t width = 0, height = 0;
};

// Thread body; `frames` is a ClassicFrames.
DWORD WINAPI fullScreenRenderThread(void* frames);
