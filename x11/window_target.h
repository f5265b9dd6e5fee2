#pragma once
// The window the hack draws into: a window of its own, the root window or
// XScreenSaver's window (--root), or a window given by id (--window-id); and
// how its pixels are formed.
#include <X11/Xlib.h>

#include <cstdint>
#include <string>

#include "linux/options.h"
#include "x11/pixel_formats.h"

struct HackWindow {
  Display* display = nullptr;
  Window window = 0;
  bool own = false;          // made here: keys, F12 and the close button are ours
  Visual* visual = nullptr;
  int depth = 0;
  uint32_t width = 0, height = 0;
  Colormap colormap = 0;     // made here for an own window of a visual that is not the default
  Atom deleteWindow = 0;     // WM_DELETE_WINDOW, for an own window
  PixelFormat format{};
};

constexpr uint32_t OwnWindowWidth = 800;
constexpr uint32_t OwnWindowHeight = 600;

// Opens the window the options name, watching it for resizes and for going
// away; `screensaverWindow` is $XSCREENSAVER_WINDOW (null when unset). False
// with a one-line message when the window does not exist or cannot be shown.
bool openHackWindow(Display* display, const HackOptions& options, const char* screensaverWindow, HackWindow& w,
                    std::string& error);

// A top-level window of our own titled `title` (WM_NAME, _NET_WM_NAME), of
// the default visual where it can be shown (else a 24- or 32-bit TrueColor
// one), taking `eventMask`, with WM_DELETE_WINDOW; not mapped yet. False with
// a one-line message when no visual can be shown.
bool openTitledWindow(Display* display, const char* title, uint32_t width, uint32_t height, long eventMask,
                      HackWindow& w, std::string& error);

// Destroys an own window; another program's window is left as it is.
void closeHackWindow(HackWindow& w);
