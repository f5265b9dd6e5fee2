#pragma once
// The desktop mode's windows: one topmost popup exactly over each monitor.
#include <windows.h>

#include <cstdint>

#include "windows/desktop_monitors.h"

struct DesktopScreen {
  HWND window;  // exactly over its monitor
  uint32_t width, height;
  bool primary;  // the one F12 saves
};

// Written by the main thread while no render thread runs; read-only to it.
struct DesktopScreens {
  uint32_t count = 0;
  DesktopScreen screens[MaxMonitors] = {};
};

// Makes and shows a window of `windowClass` over every monitor of the list,
// the primary's last and active (it owns the password dialog); each window
// gets `windowRecord` as its CreateWindow parameter. False, with nothing left,
// when the primary's window cannot be made; a window that cannot be made on
// another monitor leaves that monitor out.
bool createDesktopWindows(DesktopScreens& screens, const MonitorList& monitors, const char* windowClass,
                          HINSTANCE instance, void* windowRecord);

// The primary monitor's window; null when there are none.
HWND primaryDesktopWindow(const DesktopScreens& screens);

// Destroys the windows and empties the list. Only while no render thread runs.
void destroyDesktopWindows(DesktopScreens& screens);
