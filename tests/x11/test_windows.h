#pragma once
// The test's own connection to its Xvfb: windows it makes for the hack to
// draw into, what they show, and the input a user or window manager would
// send.
// GoogleTest before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/x11/reference_frames.h"

// The connection to $DISPLAY, opened once; X errors on it are counted, not fatal.
Display* testDisplay();

// A mapped top-level window at (x, y); `depth` 32 asks for the server's
// 32-bit TrueColor visual (0 when it has none). Background 0x123456.
Window createTestWindow(int x, int y, uint32_t width, uint32_t height, int depth = 0);
void destroyTestWindow(Window window);
void resizeTestWindow(Window window, uint32_t width, uint32_t height);
bool hasVisualOfDepth(int depth);

// The first top-level window titled `name`, once one appears; 0 otherwise.
Window findWindowNamed(const std::string& name, int timeoutMs = 30000);

// The window's size as the server has it.
bool windowSize(Window window, uint32_t& width, uint32_t& height);

// What a key press or the window manager's close button sends.
void sendKey(Window window, unsigned long keysym);
void sendDeleteWindow(Window window);

struct WindowPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB, row 0 at the top
};

// The window's pixels, decoded through its visual's masks; false when it
// cannot be read (gone, unmapped).
bool captureWindow(Window window, WindowPicture& picture);

// The picture equals the frame pixel for pixel, or where it first differs.
testing::AssertionResult showsFrame(const WindowPicture& picture, const ReferenceFrame& frame);

// Waits until the window shows the frame; the last comparison otherwise.
testing::AssertionResult eventuallyShows(Window window, const ReferenceFrame& frame, int timeoutMs = 30000);

// Whether any pixel differs from `rgb` (the window has been drawn into).
bool showsOtherThan(Window window, uint32_t rgb);

constexpr uint32_t TestWindowBackground = 0x123456;
