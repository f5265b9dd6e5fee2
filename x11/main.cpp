// vorlith: the Vorlith animation as an X11 screen saver ("hack") that
// XScreenSaver runs with --root, or in a window of its own.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/saver_settings.h"
#include "linux/hack_settings.h"
#include "linux/options.h"
#include "linux/snapshot_files.h"
#include "posix/ending_signals.h"
#include "x11/frame_loop.h"
#include "x11/settings_window_x11.h"
#include "x11/window_target.h"
#include "x11/x_errors.h"

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitBadInput = 2;

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "vorlith: %s\n", message.c_str());
  return code;
}

// The server went away: as vorlith-wayland ends when its compositor does, one
// line and exit 1 (by the ending signal instead when one came first). Xlib
// cannot go on after this, so the process ends here; the shared-memory
// segment, marked for removal when it was attached, goes with it.
void onServerGone() {
  endByCaughtSignal();
  std::fflush(stdout);
  std::fputs("vorlith: the X server closed the connection\n", stderr);
  std::_Exit(ExitFailed);
}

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
  SaverSettings saverSettings;
  if (!resolveHackSettings(options, userSettingsPath(), saverSettings, error)) return fail(ExitBadInput, error);
  if (!installEndingSignals()) return fail(ExitFailed, "cannot watch the ending signals");

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    return fail(ExitFailed, std::string("cannot open the display ") + (name != nullptr ? name : "(DISPLAY is not set)"));
  }
  installXErrorHandlers(onServerGone);
  if (options.configure) {
    const int code = runSettingsWindow(display, saverSettings);
    XCloseDisplay(display);
    return code;
  }

  HackWindow window;
  if (!openHackWindow(display, options, std::getenv("XSCREENSAVER_WINDOW"), window, error)) {
    XCloseDisplay(display);
    return fail(ExitBadInput, error);
  }

  FrameLoopOptions loopOptions;
  loopOptions.periodUs = framePeriodUs(options, DefaultDelayUs);
  loopOptions.maxThreads = renderThreads(options, std::thread::hardware_concurrency());
  loopOptions.showFps = options.fps;
  loopOptions.reportFrames = options.reportFrames;
  if (window.own) loopOptions.snapshotFolder = userSnapshotFolder();
  const int code = runFrameLoop(window, saverSettings, loopOptions);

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
