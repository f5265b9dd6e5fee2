#include "x11/frame_loop.h"

#include <X11/keysym.h>
#include <poll.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "core/animation.h"
#include "posix/ending_signals.h"
#include "core/engine_params.h"
#include "core/frame_palette.h"
#include "core/frame_schedule.h"
#include "posix/files.h"
#include "core/saver_settings.h"
#include "core/snapshot_frame.h"
#include "engine/render_pool.h"
#include "engine/view.h"
#include "x11/frame_images.h"
#include "x11/frame_rate_overlay.h"
#include "linux/pictures_folder.h"
#include "linux/snapshot_files.h"
#include "x11/x_errors.h"

namespace {

struct FrameLoop {
  HackWindow* window = nullptr;
  RenderPool* pool = nullptr;
  EngineState engine{};  // for the frame's current size
  const FrameLoopOptions* options = nullptr;
  GC gc = nullptr;
  Atom protocols = 0;
  uint32_t palette[256] = {};
  uint32_t pixels[256] = {};  // the palette as the window's pixel values
  ParameterPath path{};
  SharedMemoryUse sharedMemory{};
  FrameImage image{};
  std::vector<uint8_t> indices;  // the frame: height rows of `pitch` bytes
  uint32_t width = 0, height = 0, pitch = 0;
  uint32_t wantedWidth = 0, wantedHeight = 0;  // the window's latest size
  JuliaParameter shownC{};
  bool frameShown = false;
  bool quit = false, gone = false, failed = false;
  bool snapshotWanted = false;
  FrameRateOverlay frameRate{};
};

FrameLoop* liveLoop = nullptr;

uint64_t monotonicUs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

// Milliseconds that wrap like the Windows saver's timeGetTime.
uint32_t millisecondClock() { return static_cast<uint32_t>(monotonicUs() / 1000u); }

bool ending(const FrameLoop& loop) {
  return loop.quit || loop.gone || loop.failed || (caughtEndingSignal() != 0) || watchedWindowGone() ||
         unexpectedXErrorSeen();
}

void handleKey(FrameLoop& loop, XKeyEvent& key) {
  const KeySym symbol = XLookupKeysym(&key, 0);
  if (symbol == XK_q || symbol == XK_Escape) loop.quit = true;
  if (symbol == XK_F12) loop.snapshotWanted = true;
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
        loop.quit = true;
      }
      break;
    case KeyPress:
      if (w.own) handleKey(loop, event.xkey);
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
void saveShownFrame(FrameLoop& loop) {
  loop.snapshotWanted = false;
  if (!loop.frameShown) return;
  const std::string& folder = loop.options->snapshotFolder;
  if (folder.empty() || !makeFolders(folder, 0777)) {
    std::fprintf(stderr, "vorlith: cannot make the snapshot folder %s\n",
                 folder.empty() ? "(no home folder)" : folder.c_str());
    return;
  }
  const SnapshotFrame frame{.cRe = loop.shownC.re,
                            .cIm = loop.shownC.im,
                            .view = loop.engine.view,
                            .model = settings.model,
                            .it = settings.it,
                            .gradient = &settings.cols1,
                            .pixels = loop.indices.data(),
                            .width = loop.width,
                            .height = loop.height,
                            .pitch = loop.pitch,
                            .bottomUp = false,
                            .palette = loop.palette};
  SavedSnapshot saved;
  std::string error;
  if (saveSnapshotFiles(folder, frame, saved, error)) {
    std::printf("saved %s and %s\n", saved.snapshotPath.c_str(), saved.picturePath.c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "vorlith: %s\n", error.c_str());
  }
}

// Images and view for the window's latest size; nothing to do when it has not
// changed since the last frame.
bool prepareFrame(FrameLoop& loop) {
  HackWindow& w = *loop.window;
  if (loop.image.image != nullptr && loop.width == loop.wantedWidth && loop.height == loop.wantedHeight) return true;
  destroyFrameImage(w.display, loop.image);
  loop.width = loop.wantedWidth;
  loop.height = loop.wantedHeight;
  loop.pitch = (loop.width + 3) / 4 * 4;
  loop.indices.assign(static_cast<size_t>(loop.pitch) * loop.height, 0);
  loop.frameShown = false;
  loop.engine = setupView(engineParamsFrom(settings, ViewShape::Fit), loop.width, loop.height);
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
  return true;
}

void renderAndShow(FrameLoop& loop) {
  HackWindow& w = *loop.window;
  const JuliaParameter c = animationAt(loop.path, millisecondClock());
  renderFramePooled(*loop.pool, loop.engine, loop.indices.data(), loop.pitch, c.re, c.im);
  XImage& image = *loop.image.image;
  // Frame row 0 (yMin) is the window's top row, as the Windows full screen shows it.
  for (uint32_t y = 0; y < loop.height; ++y) {
    convertRow(w.format, loop.pixels, loop.indices.data() + static_cast<size_t>(y) * loop.pitch, loop.width,
               reinterpret_cast<uint8_t*>(image.data) + static_cast<size_t>(y) * image.bytes_per_line);
  }
  putFrameImage(w.display, w.window, loop.gc, loop.image);
  if (loop.options->showFps) {
    countShownFrame(loop.frameRate, monotonicUs());
    drawFrameRate(w.display, w.window, loop.gc, loop.frameRate, loop.height, pixelValue(w.format, 0xFFFFFF),
                  pixelValue(w.format, 0));
    XFlush(w.display);
  }
  loop.shownC = c;
  loop.frameShown = true;
}

// Handles the window's events until `dueUs`, sleeping in between; returns
// early when the run is ending.
void waitForNextFrame(FrameLoop& loop, uint64_t dueUs) {
  Display* display = loop.window->display;
  for (;;) {
    drainEvents(loop);
    if (loop.snapshotWanted) saveShownFrame(loop);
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

int runFrameLoop(HackWindow& w, RenderPool& pool, const FrameLoopOptions& options) {
  FrameLoop loop;
  loop.window = &w;
  loop.pool = &pool;
  loop.options = &options;
  loop.gc = XCreateGC(w.display, w.window, 0, nullptr);
  loop.protocols = XInternAtom(w.display, "WM_PROTOCOLS", False);
  loop.sharedMemory = sharedMemoryOffered(w.display);
  loop.wantedWidth = w.width;
  loop.wantedHeight = w.height;
  framePalette(loop.palette, settings);
  buildPixelTable(w.format, loop.palette, loop.pixels);
  liveLoop = &loop;

  // The speeds and amplitudes come from the settings, whatever the size.
  loop.path = startAnimation(setupView(engineParamsFrom(settings, ViewShape::Fit), w.width, w.height),
                             millisecondClock());

  FrameSchedule schedule = startFrameSchedule(options.delayUs, monotonicUs());
  while (!ending(loop)) {
    if (!prepareFrame(loop)) {
      loop.failed = true;
      break;
    }
    renderAndShow(loop);
    const uint64_t now = monotonicUs();
    waitForNextFrame(loop, now + waitBeforeNextFrame(schedule, now));
  }

  destroyFrameImage(w.display, loop.image);
  XFreeGC(w.display, loop.gc);
  liveLoop = nullptr;
  return loop.failed || unexpectedXErrorSeen() ? 1 : 0;
}

void detachLiveFrameSegment() {
  if (liveLoop != nullptr) detachFrameSegment(liveLoop->image);
}
