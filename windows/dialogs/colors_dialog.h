#pragma once
// The Colors editor as a modal dialog (resource 133) with its two swatches.
#include <windows.h>

#include <cstdint>

#include "gradient/colors_editor.h"

// Where the editor runs: the module with its template, the window that owns
// it (the configuration dialog), and the settings' 16 custom colors of the
// color chooser (0x00BBGGRR), which the chooser updates in place.
struct ColorsEditorPlace {
  HINSTANCE instance;
  HWND owner;
  uint32_t* customColors;
};

// What the dialog reaches through DWLP_USER, its swatches through their
// parent's, and the editor's platform requests as their context.
struct ColorsDialogRecord {
  ColorsEditor* editor;
  uint32_t* customColors;
};

// Runs the editor on `editor`, which holds a copy of the gradient and is zero
// elsewhere. True when it closed with OK (and when the dialog could not be
// shown at all: the copy is then unchanged).
bool runColorsEditor(ColorsEditor& editor, const ColorsEditorPlace& place);

// The color chooser seeded with `color` (0x00RRGGBB) and the 16 custom colors,
// which it updates in place. On OK stores the choice in `color`.
bool pickColor(HWND owner, uint32_t& color, uint32_t customColors[16]);
