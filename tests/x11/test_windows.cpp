#include "tests/x11/test_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdio>

#include "tests/x11/hack_process.h"

namespace {

int errorsSeen = 0;

int countError(Display*, XErrorEvent*) {
  ++errorsSeen;
  return 0;
}

// An 8-bit channel from its mask.
uint32_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;
  return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

Display* testDisplay() {
  static Display* display = [] {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
      std::fprintf(stderr, "cannot open the test display\n");
      std::abort();
    }
    XSetErrorHandler(countError);
    return d;
  }();
  return display;
}

bool hasVisualOfDepth(int depth) {
  XVisualInfo info;
  return XMatchVisualInfo(testDisplay(), DefaultScreen(testDisplay()), depth, TrueColor, &info) != 0;
}

Window createTestWindow(int x, int y, uint32_t width, uint32_t height, int depth) {
  Display* d = testDisplay();
  const int screen = DefaultScreen(d);
  XSetWindowAttributes a = {};
  unsigned long mask = CWBackPixel | CWBorderPixel;
  Visual* visual = DefaultVisual(d, screen);
  int windowDepth = DefaultDepth(d, screen);
  a.background_pixel = TestWindowBackground;
  a.border_pixel = 0;
  if (depth != 0) {
    XVisualInfo info;
    if (!XMatchVisualInfo(d, screen, depth, TrueColor, &info)) return 0;
    visual = info.visual;
    windowDepth = depth;
    a.colormap = XCreateColormap(d, RootWindow(d, screen), visual, AllocNone);
    a.background_pixel = TestWindowBackground | (depth == 32 ? 0xFF000000u : 0);
    mask |= CWColormap;
  }
  // Override-redirect: placed where asked even if a window manager ran.
  a.override_redirect = True;
  mask |= CWOverrideRedirect;
  const Window w = XCreateWindow(d, RootWindow(d, screen), x, y, width, height, 0, windowDepth, InputOutput, visual,
                                 mask, &a);
  XMapWindow(d, w);
  XSync(d, False);
  return w;
}

void destroyTestWindow(Window window) {
  XDestroyWindow(testDisplay(), window);
  XSync(testDisplay(), False);
}

void resizeTestWindow(Window window, uint32_t width, uint32_t height) {
  XResizeWindow(testDisplay(), window, width, height);
  XSync(testDisplay(), False);
}

Window findWindowNamed(const std::string& name, int timeoutMs) {
  Display* d = testDisplay();
  Window found = 0;
  eventually(
      [&] {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return false;
        for (unsigned k = 0; k < count && found == 0; ++k) {
          char* title = nullptr;
          if (XFetchName(d, children[k], &title) != 0 && title != nullptr) {
            if (name == title) found = children[k];
            XFree(title);
          }
        }
        if (children != nullptr) XFree(children);
        return found != 0;
      },
      timeoutMs);
  return found;
}

bool windowSize(Window window, uint32_t& width, uint32_t& height) {
  XWindowAttributes a;
  const int before = errorsSeen;
  if (XGetWindowAttributes(testDisplay(), window, &a) == 0 || errorsSeen != before) return false;
  width = static_cast<uint32_t>(a.width);
  height = static_cast<uint32_t>(a.height);
  return true;
}

void sendKey(Window window, unsigned long keysym) {
  Display* d = testDisplay();
  XEvent e = {};
  e.xkey.type = KeyPress;
  e.xkey.display = d;
  e.xkey.window = window;
  e.xkey.root = DefaultRootWindow(d);
  e.xkey.same_screen = True;
  e.xkey.keycode = XKeysymToKeycode(d, keysym);
  XSendEvent(d, window, True, KeyPressMask, &e);
  XSync(d, False);
}

void sendDeleteWindow(Window window) {
  Display* d = testDisplay();
  XEvent e = {};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  XSync(d, False);
}

bool captureWindow(Window window, WindowPicture& picture) {
  Display* d = testDisplay();
  XWindowAttributes a;
  const int before = errorsSeen;
  if (XGetWindowAttributes(d, window, &a) == 0 || errorsSeen != before) return false;
  XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  XSync(d, False);
  if (image == nullptr || errorsSeen != before) return false;
  XVisualInfo wanted = {};
  wanted.visualid = XVisualIDFromVisual(a.visual);
  int count = 0;
  XVisualInfo* info = XGetVisualInfo(d, VisualIDMask, &wanted, &count);
  picture.width = static_cast<uint32_t>(a.width);
  picture.height = static_cast<uint32_t>(a.height);
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height);
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const unsigned long p = XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
      picture.rgb[static_cast<size_t>(y) * picture.width + x] =
          channel(p, info->red_mask) << 16 | channel(p, info->green_mask) << 8 | channel(p, info->blue_mask);
    }
  }
  XFree(info);
  XDestroyImage(image);
  return true;
}

testing::AssertionResult showsFrame(const WindowPicture& picture, const ReferenceFrame& frame) {
  if (picture.width != frame.width || picture.height != frame.height) {
    return testing::AssertionFailure() << "the window is " << picture.width << "x" << picture.height << ", the frame "
                                       << frame.width << "x" << frame.height;
  }
  for (uint32_t y = 0; y < frame.height; ++y) {
    for (uint32_t x = 0; x < frame.width; ++x) {
      const uint32_t got = picture.rgb[static_cast<size_t>(y) * picture.width + x];
      if (got != frame.rgb(x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%u, %u) is 0x%06X, the frame's 0x%06X", x, y, got, frame.rgb(x, y));
        return testing::AssertionFailure() << text;
      }
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult eventuallyShows(Window window, const ReferenceFrame& frame, int timeoutMs) {
  testing::AssertionResult last = testing::AssertionFailure() << "the window could not be read";
  eventually(
      [&] {
        WindowPicture picture;
        if (!captureWindow(window, picture)) return false;
        last = showsFrame(picture, frame);
        return static_cast<bool>(last);
      },
      timeoutMs);
  return last;
}

bool showsOtherThan(Window window, uint32_t rgb) {
  WindowPicture picture;
  if (!captureWindow(window, picture)) return false;
  for (uint32_t p : picture.rgb) {
    if (p != rgb) return true;
  }
  return false;
}
