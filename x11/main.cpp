// vorlith: the Vorlith animation as an X11 screen saver ("hack") that
// XScreenSaver runs with --root, or in a window of its own.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/render_pool.h"
#include "core/saver_settings.h"
#include "posix/ending_signals.h"
#include "x11/frame_loop.h"
#include "linux/hack_settings.h"
#include "linux/options.h"
#include "linux/pictures_folder.h"
#include "x11/window_target.h"
#include "x11/x_errors.h"

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitBadInput = 2;

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "vorlith: %s\n", message.c_str());
  return code;
}

// The server went away (XScreenSaver's or the session's end): a normal end.
// Xlib cannot go on after this, so the process ends here.
void onServerGone() {
  detachLiveFrameSegment();
  std::fflush(stdout);
  std::_Exit(0);
}

// How long cleaning up may take after an ending signal before the process
// ends by it anyway: a stopped X server must not keep it alive.
constexpr unsigned CleanupBoundSeconds = 2;

int run(int argc, char** argv) {
  HackOptions options;
  std::string error;
  if (!parseHackOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "vorlith: %s (see vorlith --help)\n", error.c_str());
    return ExitBadInput;
  }
  if (options.help) {
    std::fputs(std::string(hackUsage).c_str(), stdout);
    return 0;
  }
  if (!resolveHackSettings(options, userSettingsPath(), settings, error)) return fail(ExitBadInput, error);
  if (!installEndingSignals()) return fail(ExitFailed, "cannot make the pipe that wakes the frame loop");

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    return fail(ExitFailed, std::string("cannot open the display ") + (name != nullptr ? name : "(DISPLAY is not set)"));
  }
  installXErrorHandlers(onServerGone);

  HackWindow window;
  if (!openHackWindow(display, options, std::getenv("XSCREENSAVER_WINDOW"), window, error)) {
    XCloseDisplay(display);
    return fail(ExitBadInput, error);
  }

  const uint32_t threads = renderThreads(options, std::thread::hardware_concurrency());
  RenderPool* pool = createRenderPool(threads);
  if (pool == nullptr) pool = createRenderPool(1);
  if (pool == nullptr) {
    closeHackWindow(window);
    XCloseDisplay(display);
    return fail(ExitFailed, "out of memory");
  }

  FrameLoopOptions loopOptions;
  loopOptions.delayUs = options.delayUs.value_or(DefaultDelayUs);
  loopOptions.showFps = options.fps;
  if (window.own) {
    loopOptions.snapshotFolder =
        snapshotFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  }
  const int code = runFrameLoop(window, *pool, loopOptions);

  destroyRenderPool(pool);
  closeHackWindow(window);
  XCloseDisplay(display);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const int code = run(argc, argv);
  // Cleaned up: an ending signal now ends the process by that signal, which
  // is what XScreenSaver, having sent it, takes for a normal end.
  endByCaughtSignal();
  return code;
}
