#pragma once
// The classic sizes where the display cannot switch to them (many of today's
// drivers and panels no longer offer 320x240 or 640x400): the same classic
// frame, every pixel a k x k block, centred on the primary monitor in the
// full-screen window, black around it. Same end rules, password, F12 and
// animation speed as the classic run; only the presenting differs.
#include <windows.h>

#include <cstdint>

#include "windows/render_thread.h"

// The thread's parameter: the window over the primary monitor and the classic
// frame's size.
struct ScaledClassicFrames {
  RenderJob job;
  HWND window = nullptr;
  RECT monitor{};  // the window's area, in desktop coordinates
  uint32_t width = 0, height = 0;
};

// A window of `windowClass` (the full-screen window's, so the same end rules
// hold; `windowRecord` its CreateWindow parameter) exactly over the primary
// monitor, as the desktop mode makes its windows, shown in front; null when it
// cannot be made. `monitor` gets its area. The window DirectDraw was given
// stays hidden meanwhile.
HWND openScaledClassicWindow(const char* windowClass, HINSTANCE instance, void* windowRecord, RECT& monitor);
void closeScaledClassicWindow(HWND window);

// Thread body; `frames` is a ScaledClassicFrames.
DWORD WINAPI scaledClassicRenderThread(void* frames);
