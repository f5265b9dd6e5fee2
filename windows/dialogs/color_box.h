#pragma once
// The "ColorBox" swatch control: shows the editor's start or end color and
// turns a click into a command to its parent dialog.
#include <windows.h>

#include <cstdint>

constexpr int SwatchWidth = 30;
constexpr int SwatchHeight = 20;

// Registers the class of `instance` unless it is already registered; a
// failure is tried again at the next call.
void ensureColorBoxClass(HINSTANCE instance);

HWND createColorBox(HWND dialog, HINSTANCE instance, int id, int x, int y);
