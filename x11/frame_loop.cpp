// The run's header before Xlib's, whose macros (ButtonPress, KeyPress) would
// break its event names.
#include "core/saver_run.h"
#include "x11/frame_loop.h"

#include <X11/keysym.h>
#include <poll.h>

#include <cstdio>
#include <ctime>

#include "linux/snapshot_files.h"
#include "posix/ending_signals.h"
#include "posix/monotonic_clock.h"
#include "x11/frame_images.h"
#include "x11/frame_rate_overlay.h"
#include "x11/x_errors.h"

namespace {

// What the run's pieces are written into: the window's image of this size.
struct ImageTarget {
  const PixelFormat* format = nullptr;
  const uint32_t* pixels = nullptr;  // the palette as the window's pixel values
  XImage* image = nullptr;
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

bool ending(const FrameLoop& loop) {
  return runEnding(loop.run) || loop.gone || loop.failed || caughtEndingSignal() != 0 || watchedWindowGone() ||
         unexpectedXErrorSeen();
}

RunKey runKeyOf(KeySym symbol) {
  switch (symbol) {
    case XK_q: return RunKey::Q;
    case XK_Escape: return RunKey::Escape;
    case XK_F12: return RunKey::F12;
    default: return RunKey::Other;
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
      if (w.own) {
        runEvent(loop.run, RunEvent{.kind = RunEventKind::Key, .key = runKeyOf(XLookupKeysym(&event.xkey, 0))});
      }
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
  reshapeScreen(loop.run, loop.screen, loop.width, loop.height, ScreenBuffer{}, ScreenPixels{writePiece, &loop.target});
  return true;
}

void drawAndShow(FrameLoop& loop) {
  HackWindow& w = *loop.window;
  drawScreen(loop.run, loop.screen, frameParameter(loop.run, millisecondClock(), monotonicUs()));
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
