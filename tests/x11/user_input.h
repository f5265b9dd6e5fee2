#pragma once
// Input as a user gives it, through the X server's XTEST extension (xdotool):
// the pointer moved, buttons and the wheel, keys to the focused window; and
// pictures of windows kept as PNG files (VORLITH_X11_SCREENSHOTS).
#include <string>

#include "tests/x11/test_windows.h"

// Runs `xdotool ARGS` on the test's display; false when it fails.
bool xdotool(const std::string& args);

// The keyboard's focus to `window` once it is viewable (no window manager
// gives it one).
void focusWindow(Window window);

// The picture as an RGB PNG; false when it cannot be written.
bool writePicturePng(const std::string& path, const WindowPicture& picture);

// $VORLITH_X11_SCREENSHOTS, where the tests leave their screenshots; empty
// when unset.
std::string screenshotFolder();
