#pragma once
// The desktop mode's render thread: one frame per monitor at that monitor's
// size, all for the same c, each drawn into a top-down 8-bit DIB section and
// copied onto the monitor's window.
#include <windows.h>

#include "windows/desktop_mode.h"
#include "windows/render_thread.h"

// The thread's parameter.
struct DesktopFrames {
  RenderJob job;
  const DesktopScreens* screens = nullptr;
};

// Thread body; `frames` is a DesktopFrames. Draws onto every screen until
// stopped, and serves F12 with the primary screen's frame.
DWORD WINAPI desktopRenderThread(void* frames);
