#pragma once
// DirectDraw set-up and release of one full-screen pass (main thread).
#include <windows.h>
#include <ddraw.h>

#include <cstdint>

#include "gradient/gradient.h"

// entries[0..it] from the gradient in PALETTEENTRY order, the rest black.
void fillPaletteEntries(PALETTEENTRY entries[256], uint32_t it, const Gradient& gradient);

// Exclusive mode at width x height x 8 for mainWindow, a flipping primary with
// one back buffer (two with trip), the palette selected. False at the first
// failing step; what was made stays in renderContext for releaseDisplay.
bool setUpDisplay(uint32_t width, uint32_t height);

// Gives the display mode back and releases back buffer, primary, palette and
// DirectDraw, each only if it exists. Nothing happens without a DirectDraw object.
void releaseDisplay();
