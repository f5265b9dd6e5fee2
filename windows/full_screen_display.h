#pragma once
// DirectDraw set-up and release of one full-screen pass (main thread).
#include <windows.h>
#include <ddraw.h>

#include <cstdint>

#include "core/palette_table.h"

// The frame's palette in PALETTEENTRY order.
void fillPaletteEntries(PALETTEENTRY entries[256], const uint32_t table[PaletteSize]);

// The DirectDraw objects of one pass: made and released by the main thread,
// used by the render thread alone while it runs. Null outside a pass.
struct FullScreenDisplay {
  IDirectDraw* directDraw = nullptr;
  IDirectDrawSurface* primarySurface = nullptr;  // flipping
  IDirectDrawSurface* backBuffer = nullptr;      // attached to it
  IDirectDrawPalette* paletteObject = nullptr;   // 256 entries
};

// Exclusive mode at width x height x 8 for `window`, a flipping primary with
// one back buffer (two with tripleBuffer), `palette` selected. False at the
// first failing step; what was made stays in `display` for releaseDisplay.
bool setUpDisplay(FullScreenDisplay& display, HWND window, uint32_t width, uint32_t height, bool tripleBuffer,
                  const uint32_t palette[PaletteSize]);

// Gives the display mode back and releases back buffer, primary, palette and
// DirectDraw, each only if it exists. Nothing happens without a DirectDraw object.
void releaseDisplay(FullScreenDisplay& display);
