#pragma once
// The process-wide state of the host.
#include <windows.h>
#include <ddraw.h>

#include <atomic>
#include <cstdint>

struct RenderContext {
  HINSTANCE moduleInstance;
  HWND mainWindow;  // full-screen window, preview child, or the open configuration dialog
  HANDLE renderThread;
  std::atomic<uint8_t> stopRequested;
  std::atomic<uint8_t> snapshotRequested;
  IDirectDraw* directDraw;
  IDirectDrawSurface* primarySurface;
  IDirectDrawSurface* backBuffer;
  IDirectDrawPalette* paletteObject;
  uint32_t snapshotCounter;
};

extern RenderContext renderContext;
