// The run's header before Xlib's, whose macros (ButtonPress, KeyPress) would
// break its event names.
#include "core/explorer.h"
#include "core/saver_run.h"
#include "x11/frame_loop.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "linux/snapshot_files.h"
#include "posix/ending_signals.h"
#include "posix/monotonic_clock.h"
#include "x11/frame_images.h"
#include "ui/explorer_overlay.h"
#include "x11/frame_rate_overlay.h"
#include "x11/input_events.h"
#include "x11/x_errors.h"

namespace {

// What the run's pieces are written into: the window's image of this size,
// or, while exploring, the canvas the overlay is drawn on.
struct ImageTarget {
  const PixelFormat* format = nullptr;
  const uint32_t* pixels = nullptr;  // the palette as the window's pixel values
  XImage* image = nullptr;
  const uint32_t* palette = nullptr;  // the run's colors, for the canvas
  Canvas canvas{};
};

struct FrameLoop {
  HackWindow* window = nullptr;
  const FrameLoopOptions* options = nullptr;
  SaverRun run;
  RunScreen screen;
  ImageTarget target;
  GC gc = nullptr;
  Atom protocols = 0;
  uint32_t pixels[256] = {};
  SharedMemoryUse sharedMemory{};
  FrameImage image{};
  uint32_t width = 0, height = 0;
  uint32_t wantedWidth = 0, wantedHeight = 0;  // the window's latest size
  bool gone = false, failed = false;
  FrameRateOverlay frameRate{};
  uint64_t framesDrawn = 0;
  // In a window of its own the run is explored: its frame goes through a
  // canvas of 0x00RRGGBB pixels, the overlay drawn on it, into the image.
  bool exploring = false;
  Explorer explorer;
  std::vector<uint32_t> canvasPixels;
};

// Frame row 0 (yMin) is the window's top row, as the Windows full screen shows it.
void writePiece(void* context, const uint8_t* indices, uint32_t pitch, uint32_t firstRow, uint32_t rows,
                uint32_t firstColumn, uint32_t columns) {
  const ImageTarget& t = *static_cast<const ImageTarget*>(context);
  const auto bytesPerLine = static_cast<size_t>(t.image->bytes_per_line);
  uint8_t* data = reinterpret_cast<uint8_t*>(t.image->data);
  for (uint32_t y = firstRow; y < firstRow + rows; ++y) {
    convertRow(*t.format, t.pixels, indices + static_cast<size_t>(y) * pitch + firstColumn, columns,
               data + y * bytesPerLine + static_cast<size_t>(firstColumn) * t.format->bytesPerPixel);
  }
}

void writeCanvasPiece(void* context, const uint8_t* indices, uint32_t pitch, uint32_t firstRow, uint32_t rows,
                      uint32_t firstColumn, uint32_t columns) {
  const ImageTarget& t = *static_cast<const ImageTarget*>(context);
  for (uint32_t y = firstRow; y < firstRow + rows; ++y) {
    const uint8_t* from = indices + static_cast<size_t>(y) * pitch + firstColumn;
    uint32_t* to = t.canvas.pixels + static_cast<size_t>(y) * t.canvas.stride + firstColumn;
    for (uint32_t x = 0; x < columns; ++x) to[x] = t.palette[from[x]];
  }
}

bool ending(const FrameLoop& loop) {
  return runEnding(loop.run) || loop.gone || loop.failed || caughtEndingSignal() != 0 || watchedWindowGone() ||
         unexpectedXErrorSeen();
}

// The keysym with Shift and Num Lock applied, as the key types it.
KeySym typedKeysym(XKeyEvent& key) {
  char text[8];
  KeySym symbol = NoSymbol;
  XLookupString(&key, text, sizeof text, &symbol, nullptr);
  return symbol;
}

// The window's input, in the screen's pixels, to the explorer (which hands
// the run what it does not take). Buttons 4 and 5 are the wheel.
void explore(FrameLoop& loop, const XEvent& event) {
  RunEvent e;
  if (event.type == MotionNotify) {
    e = runMotionEvent(event.xmotion.x, event.xmotion.y);
  } else if (!runButtonEvent(event.type == ButtonPress, event.xbutton.button, event.xbutton.x, event.xbutton.y, e)) {
    return;
  }
  explorerEvent(loop.explorer, loop.run, e, millisecondClock());
}

void sendKey(FrameLoop& loop, XKeyEvent& key) {
  const RunEvent e{.kind = RunEventKind::Key, .key = runKeyForKeysym(typedKeysym(key))};
  if (loop.exploring) {
    explorerEvent(loop.explorer, loop.run, e, millisecondClock());
  } else {
    runEvent(loop.run, e);
  }
}

void handleEvent(FrameLoop& loop, XEvent& event) {
  const HackWindow& w = *loop.window;
  switch (event.type) {
    case ConfigureNotify:
      if (event.xconfigure.window == w.window) {
        loop.wantedWidth = static_cast<uint32_t>(event.xconfigure.width);
        loop.wantedHeight = static_cast<uint32_t>(event.xconfigure.height);
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == w.window) loop.gone = true;
      break;
    case ClientMessage:
      if (w.own && event.xclient.message_type == loop.protocols && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == w.deleteWindow) {
        runEvent(loop.run, RunEvent{.kind = RunEventKind::Close});
      }
      break;
    case KeyPress:
      if (w.own) sendKey(loop, event.xkey);
      break;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
      if (loop.exploring) explore(loop, event);
      break;
    default: break;
  }
}

void drainEvents(FrameLoop& loop) {
  Display* display = loop.window->display;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    handleEvent(loop, event);
  }
}

// The frame on the screen, its parameters and its picture, into the folder.
void saveSnapshot(FrameLoop& loop) {
  const SnapshotFrame frame = shownFrame(loop.run, loop.screen);
  if (frame.pixels == nullptr) return;
  std::string message;
  if (saveShownFrame(loop.options->snapshotFolder, frame, message)) {
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "vorlith: %s\n", message.c_str());
  }
}

// The image and the run's screen for the window's latest size; nothing to do
// when it has not changed since the last frame.
bool prepareFrame(FrameLoop& loop) {
  HackWindow& w = *loop.window;
  if (loop.image.image != nullptr && loop.width == loop.wantedWidth && loop.height == loop.wantedHeight) return true;
  destroyFrameImage(w.display, loop.image);
  loop.width = loop.wantedWidth;
  loop.height = loop.wantedHeight;
  if (!createFrameImage(w.display, w.visual, w.depth, loop.width, loop.height, loop.sharedMemory, loop.image)) {
    std::fprintf(stderr, "vorlith: cannot make a %ux%u image\n", loop.width, loop.height);
    return false;
  }
  const XImage& image = *loop.image.image;
  if (static_cast<uint32_t>(image.bits_per_pixel) != 8 * w.format.bytesPerPixel ||
      (image.byte_order == MSBFirst) != w.format.mostSignificantFirst) {
    std::fprintf(stderr, "vorlith: the server's images are not laid out as its pixmap formats say\n");
    return false;
  }
  loop.target.image = loop.image.image;
  if (!loop.exploring) {
    reshapeScreen(loop.run, loop.screen, loop.width, loop.height, ScreenBuffer{},
                  ScreenPixels{writePiece, &loop.target});
    return true;
  }
  loop.canvasPixels.assign(static_cast<size_t>(loop.width) * loop.height, 0);
  loop.target.canvas = Canvas{loop.canvasPixels.data(), loop.width, loop.height, loop.width};
  reshapeScreen(loop.run, loop.screen, loop.width, loop.height, ScreenBuffer{},
                ScreenPixels{writeCanvasPiece, &loop.target});
  explorerReshape(loop.explorer, loop.run, loop.screen);
  return true;
}

// The explored frame with its overlay, from the canvas into the image.
void drawExploredFrame(FrameLoop& loop) {
  const JuliaParameter c = explorerFrame(loop.explorer, loop.run, loop.screen, millisecondClock(), monotonicUs());
  drawScreen(loop.run, loop.screen, c);
  Canvas& canvas = loop.target.canvas;
  drawExplorerOverlay(canvas, explorerOverlay(loop.explorer, loop.run));
  const XImage& image = *loop.image.image;
  uint8_t* data = reinterpret_cast<uint8_t*>(image.data);
  for (uint32_t y = 0; y < canvas.height; ++y) {
    convertRgbRow(*loop.target.format, canvas.pixels + static_cast<size_t>(y) * canvas.stride, canvas.width,
                  data + static_cast<size_t>(y) * static_cast<size_t>(image.bytes_per_line));
  }
}

void drawAndShow(FrameLoop& loop) {
  HackWindow& w = *loop.window;
  if (loop.exploring) {
    drawExploredFrame(loop);
  } else {
    drawScreen(loop.run, loop.screen, frameParameter(loop.run, millisecondClock(), monotonicUs()));
  }
  putFrameImage(w.display, w.window, loop.gc, loop.image);
  ++loop.framesDrawn;
  if (loop.options->showFps) {
    countShownFrame(loop.frameRate, monotonicUs());
    drawFrameRate(w.display, w.window, loop.gc, loop.frameRate, loop.height, pixelValue(w.format, 0xFFFFFF),
                  pixelValue(w.format, 0));
    XFlush(w.display);
  }
}

// Handles the window's events until `dueUs`, sleeping in between; returns
// early when the run is ending.
void waitForNextFrame(FrameLoop& loop, uint64_t dueUs) {
  Display* display = loop.window->display;
  for (;;) {
    drainEvents(loop);
    if (takeSnapshotRequest(loop.run)) saveSnapshot(loop);
    if (ending(loop)) return;
    const uint64_t now = monotonicUs();
    if (now >= dueUs) return;
    const uint64_t left = dueUs - now;
    const timespec timeout{static_cast<time_t>(left / 1000000u), static_cast<long>(left % 1000000u * 1000u)};
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {endingSignalFd(), POLLIN, 0}};
    ::ppoll(fds, 2, &timeout, nullptr);
  }
}

}  // namespace

int runFrameLoop(HackWindow& w, const SaverSettings& settings, const FrameLoopOptions& options) {
  FrameLoop loop;
  loop.window = &w;
  loop.options = &options;
  RunOptions runOptions;
  runOptions.framePeriodUs = options.periodUs;
  runOptions.maxThreads = options.maxThreads;
  runOptions.ending = w.own ? RunEnding::QuitKeys : RunEnding::CloseOnly;
  if (!startRun(loop.run, settings, runOptions, millisecondClock(), monotonicUs())) {
    std::fprintf(stderr, "vorlith: out of memory\n");
    return 1;
  }
  loop.gc = XCreateGC(w.display, w.window, 0, nullptr);
  loop.protocols = XInternAtom(w.display, "WM_PROTOCOLS", False);
  loop.sharedMemory = sharedMemoryOffered(w.display);
  loop.wantedWidth = w.width;
  loop.wantedHeight = w.height;
  buildPixelTable(w.format, loop.run.palette, loop.pixels);
  loop.target.format = &w.format;
  loop.target.pixels = loop.pixels;
  loop.target.palette = loop.run.palette;
  loop.exploring = w.own;
  if (loop.exploring) startExplorer(loop.explorer, loop.run);

  const uint64_t startUs = monotonicUs();
  while (!ending(loop)) {
    if (!prepareFrame(loop)) {
      loop.failed = true;
      break;
    }
    drawAndShow(loop);
    const uint64_t now = monotonicUs();
    waitForNextFrame(loop, now + frameDone(loop.run, now));
  }

  if (options.reportFrames) {
    std::fprintf(stderr, "vorlith: %llu frames in %.3f s\n", static_cast<unsigned long long>(loop.framesDrawn),
                 static_cast<double>(monotonicUs() - startUs) / 1e6);
  }
  stopRun(loop.run);
  destroyFrameImage(w.display, loop.image);
  XFreeGC(w.display, loop.gc);
  return loop.failed || unexpectedXErrorSeen() ? 1 : 0;
}
