#pragma once
// The desktop mode's windows: one topmost popup exactly over each monitor.
#include <windows.h>

#include "windows/desktop_monitors.h"

// Makes and shows a window of `windowClass` over every monitor of the list,
// the primary's last, active and renderContext.mainWindow (the owner of the
// password dialog); fills desktopScreens. False, with nothing left, when the
// primary's window cannot be made; a window that cannot be made on another
// monitor leaves that monitor out.
bool createDesktopWindows(const MonitorList& monitors, const char* windowClass);

// Destroys the windows and empties desktopScreens; renderContext.mainWindow
// becomes null. Only while no render thread runs.
void destroyDesktopWindows();
