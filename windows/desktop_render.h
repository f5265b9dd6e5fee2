#pragma once
// The desktop mode's render thread: one frame per monitor at that monitor's
// size, all for the same c, each drawn by the thread pool into a top-down
// 8-bit DIB section and copied onto the monitor's window.
#include <windows.h>

#include <cstdint>

#include "windows/desktop_monitors.h"

struct DesktopScreen {
  HWND window;  // exactly over its monitor
  uint32_t width, height;
  bool primary;  // the one F12 saves
};

struct DesktopScreens {
  uint32_t count;
  DesktopScreen screens[MaxMonitors];
};

// Written by the main thread while no render thread runs; read-only to it.
extern DesktopScreens desktopScreens;

// Thread body: draws onto every screen of desktopScreens until stopped, and
// serves F12 with the primary screen's frame.
DWORD WINAPI desktopRenderThread(void* unused);
