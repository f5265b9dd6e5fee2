// vorlith-wayland: the Vorlith animation on a Wayland compositor, in a window
// of its own to explore, over every output as a screen saver (--saver), or as
// a live wallpaper (--background); or the settings window (--configure).
#include <wayland-client.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "linux/hack_settings.h"
#include "linux/snapshot_files.h"
#include "posix/ending_signals.h"
#include "posix/monotonic_clock.h"
#include "wayland/client.h"
#include "wayland/event_loop.h"
#include "wayland/outputs.h"
#include "wayland/pixel_rows.h"
#include "wayland/pointer_cursor.h"
#include "wayland/registry.h"
#include "wayland/settings_window_run.h"
#include "wayland/surfaces.h"
#include "wayland/wayland_options.h"
#include "wayland/window_frame.h"

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitBadInput = 2;

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "vorlith-wayland: %s\n", message.c_str());
  return code;
}

// libwayland reports a protocol error on stderr itself; the run's end names it
// in its own one line instead.
void quietWaylandLog(const char*, va_list) {}

std::string displayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && name[0] != '\0' ? name : "wayland-0";
}

// Everything the run made on the connection, then the connection.
void closeClient(Client& client) {
  destroySurfaces(client);
  freePointerCursor(client);
  stopDecorations(client);
  destroyGlobals(client);
  if (client.display != nullptr) wl_display_disconnect(client.display);
  client.display = nullptr;
  if (client.xkb != nullptr) xkb_context_unref(client.xkb);
  client.xkb = nullptr;
}

// Binds the globals, checks them, and makes the surfaces the mode draws.
bool startClient(Client& client, RunResult& result) {
  listenToRegistry(client);
  if (!syncWithCompositor(client, result)) return false;
  std::string why;
  if (!hasNeededGlobals(client, why)) {
    result.end = RunEnd::Failed;
    result.why = why;
    return false;
  }
  client.globalsKnown = true;
  const RunMode mode = client.options->mode;
  if (mode == RunMode::Window || mode == RunMode::Configure) {
    // Undecorated where libdecor cannot start.
    startDecorations(client);
    loadPointerCursor(client);
    if (!syncWithCompositor(client, result)) return false;
  }
  if (mode == RunMode::Configure) return true;  // its window comes with it
  if (mode == RunMode::Window) {
    startExplorer(client.explorer, client.run);
    client.exploring = true;
    createWindowSurface(client);
    return true;
  }
  coverOutputs(client);
  // The outputs have told their names by now.
  if (!syncWithCompositor(client, result)) return false;
  tellOfMissingOutput(client);
  return true;
}

RunOptions runOptionsOf(const WaylandOptions& options) {
  RunOptions run;
  run.framePeriodUs = frameDelayUs(options);
  run.maxThreads = renderThreads(options.shared, std::thread::hardware_concurrency());
  run.ending = options.mode == RunMode::Saver    ? RunEnding::AnyInput
               : options.mode == RunMode::Window ? RunEnding::QuitKeys
                                                 : RunEnding::CloseOnly;
  run.fixedC = options.c.has_value();
  if (options.c) run.c = *options.c;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  wl_log_set_handler_client(quietWaylandLog);
  WaylandOptions options;
  std::string error;
  if (!parseWaylandOptions(argc, argv, options, error)) {
    return fail(ExitBadInput, error + " (see vorlith-wayland --help)");
  }
  if (options.help) {
    std::fputs(std::string(waylandUsage).c_str(), stdout);
    return 0;
  }
  SaverSettings settings;
  if (!resolveHackSettings(options.shared, userSettingsPath(), settings, error)) return fail(ExitBadInput, error);
  if (!installEndingSignals()) return fail(ExitFailed, std::string("cannot watch the ending signals: ") + std::strerror(errno));

  Client client;
  client.options = &options;
  client.display = wl_display_connect(nullptr);
  if (client.display == nullptr) {
    return fail(ExitFailed, "cannot connect to the Wayland compositor at " + displayName() + ": " +
                                std::strerror(errno));
  }
  const bool configuring = options.mode == RunMode::Configure;
  if (!configuring && !startRun(client.run, settings, runOptionsOf(options), millisecondClock(), monotonicUs())) {
    wl_display_disconnect(client.display);
    return fail(ExitFailed, "out of memory");
  }
  buildXrgbTable(client.run.palette, client.pixels);
  if (options.mode == RunMode::Window) client.snapshotFolder = userSnapshotFolder();
  if (options.mode != RunMode::Background) client.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);

  RunResult result;
  const uint64_t startUs = monotonicUs();
  if (startClient(client, result)) result = configuring ? runSettingsWindow(client, settings) : runFrames(client);
  if (options.shared.reportFrames) {
    std::fprintf(stderr, "vorlith-wayland: %llu frames in %.3f s\n", static_cast<unsigned long long>(client.framesDrawn),
                 static_cast<double>(monotonicUs() - startUs) / 1e6);
  }

  closeClient(client);
  stopRun(client.run);
  switch (result.end) {
    case RunEnd::Quit: return 0;
    case RunEnd::Signal: endBySignal(result.signal);
    case RunEnd::Failed:
    case RunEnd::ConnectionLost: return fail(ExitFailed, result.why);
  }
  return ExitFailed;
}
