#pragma once
// The classic sizes where the display cannot switch to them (many of today's
// drivers and panels no longer offer 320x240 or 640x400): the same classic
// frame, every pixel a k x k block, centred on the primary monitor in the
// full-screen window, black around it. Same end rules, password, F12 and
// animation speed as the classic run; only the presenting differs.
#include <windows.h>

#include <cstdint>

// Where the full-screen window shows the scaled frame: the primary monitor.
struct ScaledClassicArea {
  RECT monitor;  // desktop coordinates
};

// Written by the main thread before the render thread starts.
extern ScaledClassicArea scaledClassicArea;

// A window of `windowClass` (the full-screen window's, so the same end rules
// hold) exactly over the primary monitor, as the desktop mode makes its
// windows, shown in front; null when it cannot be made. The window DirectDraw
// was given stays hidden meanwhile.
HWND openScaledClassicWindow(const char* windowClass);
void closeScaledClassicWindow(HWND window);

// Thread body: draws modeEngine's classic frame scaled into the window.
DWORD WINAPI scaledClassicRenderThread(void* unused);
