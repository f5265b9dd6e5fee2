#pragma once
// DirectDraw set-up and release of one full-screen pass (main thread).
#include <windows.h>
#include <ddraw.h>

#include <cstdint>

#include "core/palette_table.h"

// The frame's palette in PALETTEENTRY order.
void fillPaletteEntries(PALETTEENTRY entries[256], const uint32_t table[PaletteSize]);

// Exclusive mode at width x height x 8 for mainWindow, a flipping primary with
// one back buffer (two with trip), the palette selected. False at the first
// failing step; what was made stays in renderContext for releaseDisplay.
bool setUpDisplay(uint32_t width, uint32_t height);

// Gives the display mode back and releases back buffer, primary, palette and
// DirectDraw, each only if it exists. Nothing happens without a DirectDraw object.
void releaseDisplay();
