#pragma once
// An 8-bit DIB section with the run's 256 colors, selected into a memory
// device context: the pixels of the desktop mode's, the scaled classic frame's
// and the preview's windows, copied onto them with BitBlt.
#include <windows.h>

#include <cstdint>

#include "core/palette_table.h"

struct PaletteDib {
  HBITMAP bitmap = nullptr;
  HDC memory = nullptr;     // holds the bitmap
  uint8_t* bits = nullptr;  // rows of `stride` bytes, top-down or bottom-up as made
  uint32_t width = 0, height = 0, stride = 0;
};

// width x height, row 0 of the bits at the top (topDown) or at the bottom.
// False, with what was made left for releasePaletteDib, when it cannot be made.
bool makePaletteDib(PaletteDib& dib, uint32_t width, uint32_t height, bool topDown,
                    const uint32_t palette[PaletteSize]);
void releasePaletteDib(PaletteDib& dib);

// The whole bitmap onto the window at (x, y); nothing where the window is gone.
void showPaletteDib(const PaletteDib& dib, HWND window, int x, int y);
