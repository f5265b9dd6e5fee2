#pragma once
// Black topmost windows over every monitor but the primary while the classic
// full screen holds the primary in its display mode. They never take
// activation; a button pressed on one is handed to the full-screen window,
// whose end rules decide.
#include <windows.h>

#include <cstdint>

#include "windows/desktop_monitors.h"

// The covers of one classic run. Each cover reaches it through GWLP_USERDATA.
struct MonitorCovers {
  HINSTANCE instance = nullptr;  // the covers' window class's
  HWND owner = nullptr;          // the window in front, which buttons and WM_CLOSE go to
  uint32_t count = 0;
  HWND windows[MaxMonitors] = {};
};

// One cover per monitor of `monitors` that is not the primary, exactly over
// it: covers already made are moved there, missing ones made, extra ones
// destroyed. The classic run calls it with the system's list before its
// first mode change; a cover calls it again on WM_DISPLAYCHANGE, since a
// mode change may move the other monitors.
void fitMonitorCovers(MonitorCovers& covers, const MonitorList& monitors);

// Destroys every cover.
void destroyMonitorCovers(MonitorCovers& covers);

// Whether `window` is one of the covers.
bool isMonitorCover(const MonitorCovers& covers, HWND window);

LRESULT CALLBACK monitorCoverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
