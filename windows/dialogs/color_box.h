#pragma once
// The "ColorBox" swatch control: shows the editor's start or end color and
// turns a click into a command to its parent dialog.
#include <windows.h>

#include <cstdint>

constexpr int SwatchWidth = 30;
constexpr int SwatchHeight = 20;

// Registers the class unless it is already registered; a failure is tried
// again at the next call.
void ensureColorBoxClass(HINSTANCE instance);

// The class atom, 0 while not registered.
uint16_t colorBoxAtom();

HWND createColorBox(HWND dialog, HINSTANCE instance, int id, int x, int y);
