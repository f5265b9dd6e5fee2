#include "x11/window_target.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

#include "linux/window_id.h"
#include "x11/x_errors.h"

namespace {

std::string hex(uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", id);
  return text;
}

int bitsPerPixelOf(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int k = 0; k < count; ++k) {
    if (formats[k].depth == depth) bits = formats[k].bits_per_pixel;
  }
  if (formats != nullptr) XFree(formats);
  return bits;
}

bool describeVisual(Display* display, Visual* visual, int depth, PixelFormat& format, std::string& why) {
  XVisualInfo wanted = {};
  wanted.visualid = XVisualIDFromVisual(visual);
  int count = 0;
  XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
  if (info == nullptr || count == 0) {
    why = "its visual is unknown to the server";
    return false;
  }
  const bool ok = pixelFormatFor(info->c_class, depth, static_cast<uint32_t>(info->red_mask),
                                 static_cast<uint32_t>(info->green_mask), static_cast<uint32_t>(info->blue_mask),
                                 bitsPerPixelOf(display, depth), ImageByteOrder(display) == MSBFirst, format, why);
  XFree(info);
  return ok;
}

// The default visual where it can be shown, else a 24- or 32-bit TrueColor one.
bool chooseOwnVisual(Display* display, HackWindow& w, std::string& error) {
  const int screen = DefaultScreen(display);
  std::string why;
  w.visual = DefaultVisual(display, screen);
  w.depth = DefaultDepth(display, screen);
  if (describeVisual(display, w.visual, w.depth, w.format, why)) return true;
  for (int depth : {24, 32}) {
    XVisualInfo info;
    std::string ignored;
    if (XMatchVisualInfo(display, screen, depth, TrueColor, &info) &&
        describeVisual(display, info.visual, depth, w.format, ignored)) {
      w.visual = info.visual;
      w.depth = depth;
      w.colormap = XCreateColormap(display, RootWindow(display, screen), w.visual, AllocNone);
      return true;
    }
  }
  error = "cannot open a window: the screen's default visual cannot be shown (" + why +
          ") and it has no 24- or 32-bit TrueColor visual";
  return false;
}

}  // namespace

bool openTitledWindow(Display* display, const char* title, uint32_t width, uint32_t height, long eventMask,
                      HackWindow& w, std::string& error) {
  w = HackWindow{};
  w.display = display;
  if (!chooseOwnVisual(display, w, error)) return false;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes = {};
  attributes.background_pixel = pixelValue(w.format, 0);
  attributes.border_pixel = 0;
  attributes.event_mask = eventMask;
  unsigned long mask = CWBackPixel | CWBorderPixel | CWEventMask;
  if (w.colormap != 0) {
    attributes.colormap = w.colormap;
    mask |= CWColormap;
  }
  w.window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, w.depth, InputOutput,
                           w.visual, mask, &attributes);
  w.own = true;
  w.width = width;
  w.height = height;

  XStoreName(display, w.window, title);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, w.window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
  XClassHint classHint;
  char name[] = "vorlith", className[] = "Vorlith";
  classHint.res_name = name;
  classHint.res_class = className;
  XSetClassHint(display, w.window, &classHint);
  w.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, w.window, &w.deleteWindow, 1);
  return true;
}

namespace {

bool openOwnWindow(Display* display, HackWindow& w, std::string& error) {
  // The explorer takes the pointer's buttons and motion.
  const long events = StructureNotifyMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  if (!openTitledWindow(display, "Vorlith", OwnWindowWidth, OwnWindowHeight, events, w, error)) return false;
  XMapWindow(display, w.window);
  return true;
}

// Another program's window (or the root window): it must exist and be
// drawable, and its resizes and its end are watched.
bool openGivenWindow(Display* display, Window window, const std::string& named, HackWindow& w, std::string& error) {
  XWindowAttributes attributes = {};
  beginErrorCapture();
  // Selected first, so a window destroyed right after the check still tells us.
  XSelectInput(display, window, StructureNotifyMask);
  const Status got = XGetWindowAttributes(display, window, &attributes);
  const bool failed = endErrorCapture(display);
  if (failed || got == 0) {
    error = named + " names no window on this display";
    return false;
  }
  if (attributes.c_class == InputOnly) {
    error = "cannot draw into " + named + ": it is an input-only window";
    return false;
  }
  std::string why;
  if (!describeVisual(display, attributes.visual, attributes.depth, w.format, why)) {
    error = "cannot draw into " + named + ": " + why;
    return false;
  }
  w.window = window;
  w.own = false;
  w.visual = attributes.visual;
  w.depth = attributes.depth;
  w.width = static_cast<uint32_t>(attributes.width);
  w.height = static_cast<uint32_t>(attributes.height);
  return true;
}

}  // namespace

bool openHackWindow(Display* display, const HackOptions& o, const char* screensaverWindow, HackWindow& w,
                    std::string& error) {
  w = HackWindow{};
  w.display = display;
  bool opened = false;
  if (o.windowId) {
    opened = openGivenWindow(display, *o.windowId, "--window-id " + hex(*o.windowId), w, error);
  } else if (o.root) {
    const RootTarget target = rootTargetFrom(screensaverWindow);
    if (target.kind == RootTargetKind::Malformed) {
      error = std::string("$XSCREENSAVER_WINDOW is '") + screensaverWindow +
              "', not a window id (decimal or 0x-hex)";
      return false;
    }
    if (target.kind == RootTargetKind::ScreensaverWindow) {
      opened = openGivenWindow(display, target.window, "$XSCREENSAVER_WINDOW " + hex(target.window), w, error);
    } else {
      opened = openGivenWindow(display, DefaultRootWindow(display), "the root window", w, error);
    }
  } else {
    opened = openOwnWindow(display, w, error);
  }
  if (opened) watchWindow(w.window);
  return opened;
}

void closeHackWindow(HackWindow& w) {
  if (w.own && !watchedWindowGone()) XDestroyWindow(w.display, w.window);
  if (w.colormap != 0) XFreeColormap(w.display, w.colormap);
  w.window = 0;
  w.colormap = 0;
}
