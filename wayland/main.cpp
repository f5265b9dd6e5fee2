// vorlith-wayland: the Vorlith animation on a Wayland compositor, in a window
// of its own, over every output as a screen saver (--saver), or as a live
// wallpaper (--background).
#include <wayland-client.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "wayland/client.h"
#include "wayland/ending_signals.h"
#include "wayland/event_loop.h"
#include "wayland/host_parts.h"
#include "wayland/outputs.h"
#include "wayland/pixel_rows.h"
#include "wayland/registry.h"
#include "wayland/surfaces.h"
#include "wayland/wayland_options.h"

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

uint32_t millisecondsNow() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u);
}

std::string displayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && name[0] != '\0' ? name : "wayland-0";
}

// Everything the run made on the connection, then the connection.
void closeClient(Client& client) {
  destroySurfaces(client);
  destroyGlobals(client);
  if (client.display != nullptr) wl_display_disconnect(client.display);
  client.display = nullptr;
  if (client.xkb != nullptr) xkb_context_unref(client.xkb);
  client.xkb = nullptr;
}

// Binds the globals, checks them, and makes the surfaces the mode draws.
bool startClient(Client& client, int signalFd, RunResult& result) {
  listenToRegistry(client);
  if (!syncWithCompositor(client, signalFd, result)) return false;
  std::string why;
  if (!hasNeededGlobals(client, why)) {
    result.end = RunEnd::Failed;
    result.why = why;
    return false;
  }
  client.globalsKnown = true;
  if (client.options->mode == RunMode::Window) {
    createWindowSurface(client);
  } else {
    coverOutputs(client);
  }
  return true;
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
  if (!resolveSettings(options.shared, settings, error)) return fail(ExitBadInput, error);
  // Before any thread starts: the render threads inherit the blocked signals.
  const int signalFd = openEndingSignalFd();
  if (signalFd < 0) return fail(ExitFailed, std::string("cannot watch the ending signals: ") + std::strerror(errno));

  Client client;
  client.options = &options;
  client.settings = &settings;
  client.display = wl_display_connect(nullptr);
  if (client.display == nullptr) {
    return fail(ExitFailed, "cannot connect to the Wayland compositor at " + displayName() + ": " +
                                std::strerror(errno));
  }
  const uint32_t threads = renderThreadCount(options.shared, std::thread::hardware_concurrency());
  client.pool = createRenderPool(threads);
  if (client.pool == nullptr) client.pool = createRenderPool(1);
  if (client.pool == nullptr) {
    wl_display_disconnect(client.display);
    return fail(ExitFailed, "out of memory");
  }
  framePalette(settings, client.palette);
  buildXrgbTable(client.palette, client.pixels);
  client.path = startAnimation(settings, millisecondsNow());
  client.delayUs = frameDelayUs(options);
  if (options.mode == RunMode::Window) client.snapshotFolder = snapshotFolderOfUser();
  if (options.mode != RunMode::Background) client.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);

  RunResult result;
  if (startClient(client, signalFd, result)) result = runFrames(client, signalFd);

  closeClient(client);
  destroyRenderPool(client.pool);
  switch (result.end) {
    case RunEnd::Quit: return 0;
    case RunEnd::Signal: endBySignal(result.signal);
    case RunEnd::Failed:
    case RunEnd::ConnectionLost: return fail(ExitFailed, result.why);
  }
  return ExitFailed;
}
