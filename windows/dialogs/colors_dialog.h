#pragma once
// The Colors editor as a modal dialog (resource 133) with its two swatches.
#include <windows.h>

#include <cstdint>

#include "gradient/colors_editor.h"

// Runs the editor on `editor`, which holds a copy of the gradient and is zero
// elsewhere, owned by the program's main window. True when it closed with OK
// (and when the dialog could not be shown at all: the copy is then unchanged).
bool runColorsEditor(ColorsEditor& editor);

// The color chooser seeded with `color` (0x00RRGGBB) and the settings' 16
// custom colors, which it updates in place. On OK stores the choice in `color`.
bool pickColor(HWND owner, uint32_t& color);
