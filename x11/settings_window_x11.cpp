// The window's and the run's headers before Xlib's, whose macros (None,
// ButtonPress) would break their names.
#include "linux/settings_window_files.h"
#include "ui/settings_window.h"
#include "x11/input_events.h"
#include "x11/settings_window_x11.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "linux/hack_settings.h"
#include "posix/ending_signals.h"
#include "x11/frame_images.h"
#include "x11/window_target.h"
#include "x11/x_errors.h"

namespace {

constexpr int32_t Scale = 1;
// Room the window manager's frame and panels may take of the screen.
constexpr uint32_t ScreenMargin = 64;

struct SettingsX11 {
  HackWindow window;
  SettingsWindow ui;
  GC gc = nullptr;
  Atom protocols = 0;
  SharedMemoryUse sharedMemory{};
  FrameImage image{};
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;              // of the image and the canvas
  uint32_t wantedWidth = 0, wantedHeight = 0;  // the window's latest size
  bool exposed = false;                        // the server lost what was shown
  bool closed = false;                         // the close button: Cancel
  bool failed = false;
};

uint32_t uiModifiers(unsigned int state) {
  uint32_t modifiers = 0;
  if (state & ShiftMask) modifiers |= UiShift;
  if (state & ControlMask) modifiers |= UiControl;
  if (state & Mod1Mask) modifiers |= UiAlt;
  return modifiers;
}

uint32_t heldButtons(unsigned int state) {
  uint32_t held = 0;
  if (state & Button1Mask) held |= uiButtonBit(UiLeftButton);
  if (state & Button2Mask) held |= uiButtonBit(UiMiddleButton);
  if (state & Button3Mask) held |= uiButtonBit(UiRightButton);
  return held;
}

void typeKey(SettingsX11& s, XKeyEvent& event) {
  char text[16];
  KeySym symbol = NoSymbol;
  const int length = XLookupString(&event, text, sizeof text - 1, &symbol, nullptr);
  const UiKey key = uiKeyForKeysym(symbol);
  // Only a key that types something printable brings its text.
  const bool printable = length == 1 && text[0] >= ' ' && text[0] < 127;
  uiKey(s.ui, key, uiModifiers(event.state), printable ? std::string_view(text, 1) : std::string_view());
}

void handleEvent(SettingsX11& s, XEvent& event) {
  switch (event.type) {
    case ConfigureNotify:
      if (event.xconfigure.window == s.window.window) {
        s.wantedWidth = static_cast<uint32_t>(event.xconfigure.width);
        s.wantedHeight = static_cast<uint32_t>(event.xconfigure.height);
      }
      break;
    case Expose: s.exposed = true; break;
    case ClientMessage:
      if (event.xclient.message_type == s.protocols && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == s.window.deleteWindow) {
        s.closed = true;
      }
      break;
    case KeyPress: typeKey(s, event.xkey); break;
    case ButtonPress:
      if (event.xbutton.button >= 1 && event.xbutton.button <= 3) {
        uiPointerDown(s.ui, event.xbutton.x, event.xbutton.y, static_cast<UiButton>(event.xbutton.button),
                      static_cast<uint32_t>(event.xbutton.time));
      }
      break;
    case ButtonRelease:
      if (event.xbutton.button >= 1 && event.xbutton.button <= 3) {
        uiPointerUp(s.ui, event.xbutton.x, event.xbutton.y, static_cast<UiButton>(event.xbutton.button));
      }
      break;
    case MotionNotify:
      uiPointerMotion(s.ui, event.xmotion.x, event.xmotion.y, heldButtons(event.xmotion.state));
      break;
    default: break;
  }
}

// The image and the canvas for the window's latest size.
bool prepareImage(SettingsX11& s) {
  if (s.image.image != nullptr && s.width == s.wantedWidth && s.height == s.wantedHeight) return true;
  HackWindow& w = s.window;
  destroyFrameImage(w.display, s.image);
  s.width = std::max(s.wantedWidth, 1u);
  s.height = std::max(s.wantedHeight, 1u);
  if (!createFrameImage(w.display, w.visual, w.depth, s.width, s.height, s.sharedMemory, s.image)) {
    std::fprintf(stderr, "vorlith: cannot make a %ux%u image\n", s.width, s.height);
    return false;
  }
  const XImage& image = *s.image.image;
  if (static_cast<uint32_t>(image.bits_per_pixel) != 8 * w.format.bytesPerPixel ||
      (image.byte_order == MSBFirst) != w.format.mostSignificantFirst) {
    std::fprintf(stderr, "vorlith: the server's images are not laid out as its pixmap formats say\n");
    return false;
  }
  s.pixels.assign(static_cast<size_t>(s.width) * s.height, 0);
  uiResize(s.ui, s.width, s.height, Scale);
  return true;
}

// Draws what changed and shows it; shows the last picture again after an expose.
void show(SettingsX11& s) {
  Canvas canvas{s.pixels.data(), s.width, s.height, s.width};
  if (uiDraw(s.ui, canvas)) {
    const XImage& image = *s.image.image;
    uint8_t* data = reinterpret_cast<uint8_t*>(image.data);
    for (uint32_t y = 0; y < s.height; ++y) {
      convertRgbRow(s.window.format, s.pixels.data() + static_cast<size_t>(y) * s.width, s.width,
                    data + static_cast<size_t>(y) * static_cast<size_t>(image.bytes_per_line));
    }
  } else if (!s.exposed) {
    return;
  }
  s.exposed = false;
  putFrameImage(s.window.display, s.window.window, s.gc, s.image);
}

bool ending(const SettingsX11& s) {
  return s.closed || s.failed || uiWantsClose(s.ui) || caughtEndingSignal() != 0 || watchedWindowGone() ||
         unexpectedXErrorSeen();
}

// The least size the window is given: the one-column layout's width, and the
// two-column layout's height (the least any layout needs; a narrow window
// needs more, and shows what fits).
UiSize leastSize() { return UiSize{uiMinimumSize(Scale).width, uiPreferredSize(Scale).height}; }

// The preferred size where the screen has room for it, else as much as it has.
void initialSize(Display* display, uint32_t& width, uint32_t& height) {
  const UiSize preferred = uiPreferredSize(Scale), least = leastSize();
  const int screen = DefaultScreen(display);
  const auto room = [](int side) { return side > static_cast<int>(ScreenMargin) ? side - ScreenMargin : side; };
  width = std::max(least.width, std::min(preferred.width, static_cast<uint32_t>(room(DisplayWidth(display, screen)))));
  height =
      std::max(least.height, std::min(preferred.height, static_cast<uint32_t>(room(DisplayHeight(display, screen)))));
}

}  // namespace

int runSettingsWindow(Display* display, const SaverSettings& settings) {
  SettingsX11 s;
  uint32_t width = 0, height = 0;
  initialSize(display, width, height);
  std::string error;
  const long events = StructureNotifyMask | ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                      PointerMotionMask;
  if (!openTitledWindow(display, "Vorlith settings", width, height, events, s.window, error)) {
    std::fprintf(stderr, "vorlith: %s\n", error.c_str());
    return 1;
  }
  HackWindow& w = s.window;
  XSizeHints* hints = XAllocSizeHints();
  const UiSize least = leastSize();
  hints->flags = PMinSize;
  hints->min_width = static_cast<int>(least.width);
  hints->min_height = static_cast<int>(least.height);
  XSetWMNormalHints(display, w.window, hints);
  XFree(hints);
  watchWindow(w.window);
  XMapWindow(display, w.window);

  s.gc = XCreateGC(display, w.window, 0, nullptr);
  s.protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  s.sharedMemory = sharedMemoryOffered(display);
  s.wantedWidth = width;
  s.wantedHeight = height;
  uiOpen(s.ui, settings, settingsFileWindowHost(), width, height, Scale);

  while (!ending(s)) {
    while (XPending(display) > 0 && !ending(s)) {
      XEvent event;
      XNextEvent(display, &event);
      handleEvent(s, event);
    }
    if (ending(s)) break;
    if (!prepareImage(s)) {
      s.failed = true;
      break;
    }
    show(s);
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {endingSignalFd(), POLLIN, 0}};
    if (XPending(display) == 0) ::poll(fds, 2, -1);
  }

  if (uiSaved(s.ui)) {
    std::printf("saved %s\n", userSettingsPath().c_str());
    std::fflush(stdout);
  }
  destroyFrameImage(display, s.image);
  XFreeGC(display, s.gc);
  closeHackWindow(w);
  return s.failed || unexpectedXErrorSeen() ? 1 : 0;
}
