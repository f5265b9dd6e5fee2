#pragma once
// The X11 host's input as the explorer's and the settings window's: a keysym
// (as XLookupString gives it, Shift and Num Lock applied) as a RunKey or a
// UiKey, the pointer's buttons and motion as RunEvents. Free of Xlib's
// headers but its keysym numbers, whose macros (ButtonPress) would break the
// run's event names.
#include <cstdint>

#include "core/saver_run.h"
#include "ui/ui_input.h"

// Space, the arrows, PageUp and PageDown, Home, BackSpace, plus and minus (the
// keypad's too), m, c, g, h, i, q in either case, Escape, F12; Other else.
RunKey runKeyForKeysym(uint64_t keysym);

// Tab (and Shift+Tab's ISO_Left_Tab), Return and the keypad's Enter, Escape,
// the arrows, Home, End, PageUp, PageDown, BackSpace, Delete, Space, the
// keypad's as well; Other (a key that only types its text) else.
UiKey uiKeyForKeysym(uint64_t keysym);

// A press or release of X button `button` at (x, y): 1..3 as they are, 4 and
// 5 (pressed) as a wheel step away from the user and towards them. False for
// the others (the wheel's releases, sideways scrolling, more buttons).
bool runButtonEvent(bool pressed, uint32_t button, int32_t x, int32_t y, RunEvent& event);

RunEvent runMotionEvent(int32_t x, int32_t y);
