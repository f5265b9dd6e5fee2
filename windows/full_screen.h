#pragma once
// The saver proper: an exclusive 8-bit display mode (the other monitors covered
// in black) or, with DesktopResolution, every monitor at its own resolution; a
// render thread, the end on user input and the password check with a new run
// after a refusal.
#include <windows.h>

// Runs until a run has ended and the password (where one is in use) was accepted.
// Always gives 0.
int FullScreenMode();

// The window procedure of "VorlWndClass": posts WM_USER, the end request, on a
// button, a key other than F12, WM_CLOSE or deactivation (but for activation
// moving to another window of its class in its thread, or to a monitor cover);
// F12 asks for a snapshot.
LRESULT CALLBACK fullScreenWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
