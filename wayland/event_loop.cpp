#include "wayland/event_loop.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "linux/snapshot_files.h"
#include "posix/ending_signals.h"
#include "posix/monotonic_clock.h"
#include "wayland/frame_drawing.h"
#include "wayland/surfaces.h"

namespace {

// Why the connection ended, in one line.
bool connectionLost(Client& client, int savedErrno, RunResult& result) {
  result.end = RunEnd::ConnectionLost;
  const int error = wl_display_get_error(client.display);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    const uint32_t code = wl_display_get_protocol_error(client.display, &interface, &id);
    result.why = "the compositor ended the connection over protocol error " + std::to_string(code) + " on " +
                 (interface != nullptr ? interface->name : "an object") + "@" + std::to_string(id);
    return false;
  }
  const int cause = error != 0 ? error : savedErrno;
  if (cause == EPIPE || cause == ECONNRESET || cause == 0) {
    result.why = "the compositor closed the connection";
  } else {
    result.why = std::string("lost the connection to the compositor: ") + std::strerror(cause);
  }
  return false;
}

}  // namespace

bool pumpConnection(Client& client, const timespec* timeout, RunResult& result) {
  wl_display* display = client.display;
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) return connectionLost(client, errno, result);
  }
  short events = POLLIN;
  if (wl_display_flush(display) < 0) {
    if (errno != EAGAIN) {
      const int saved = errno;
      wl_display_cancel_read(display);
      return connectionLost(client, saved, result);
    }
    events |= POLLOUT;  // the socket is full: wait until it takes more
  }
  pollfd fds[2] = {{wl_display_get_fd(display), events, 0}, {endingSignalFd(), POLLIN, 0}};
  if (::ppoll(fds, 2, timeout, nullptr) < 0) {
    wl_display_cancel_read(display);
    if (errno == EINTR) return true;
    result.end = RunEnd::Failed;
    result.why = std::string("cannot wait for the compositor: ") + std::strerror(errno);
    return false;
  }
  if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
    if (wl_display_read_events(display) < 0) return connectionLost(client, errno, result);
  } else {
    wl_display_cancel_read(display);
  }
  if (wl_display_dispatch_pending(display) < 0) return connectionLost(client, errno, result);
  if (caughtEndingSignal() != 0) {
    result.end = RunEnd::Signal;
    result.signal = caughtEndingSignal();
    return false;
  }
  return true;
}

namespace {

void onSyncDone(void* data, wl_callback* callback, uint32_t) {
  *static_cast<bool*>(data) = true;
  wl_callback_destroy(callback);
}

const wl_callback_listener syncListener = {onSyncDone};

// F12 in the window: its frame as shown, into the pictures folder.
void saveSnapshot(Client& client) {
  for (const auto& s : client.surfaces) {
    const SnapshotFrame frame = shownFrame(client.run, s->screen);
    if (s->output != nullptr || frame.pixels == nullptr) continue;
    std::string message;
    if (saveShownFrame(client.snapshotFolder, frame, message)) {
      std::printf("%s\n", message.c_str());
      std::fflush(stdout);
    } else {
      std::fprintf(stderr, "vorlith-wayland: %s\n", message.c_str());
    }
  }
}

}  // namespace

bool syncWithCompositor(Client& client, RunResult& result) {
  bool done = false;
  wl_callback* callback = wl_display_sync(client.display);
  wl_callback_add_listener(callback, &syncListener, &done);
  while (!done) {
    if (!pumpConnection(client, nullptr, result)) {
      if (!done) wl_callback_destroy(callback);
      return false;
    }
  }
  return true;
}

// A surface is drawn when the compositor has asked for its frame and the run's
// frame schedule says the next frame is due, so a lower rate than the
// compositor's is held as the X11 saver holds it.
RunResult runFrames(Client& client) {
  RunResult result;
  uint64_t due = monotonicUs();
  for (;;) {
    destroyClosedSurfaces(client);
    if (runEnding(client.run)) return result;
    if (takeSnapshotRequest(client.run)) saveSnapshot(client);
    uint64_t now = monotonicUs();
    if (anySurfaceReady(client) && now >= due) {
      if (!drawReadySurfaces(client, millisecondClock(), now)) {
        result.end = RunEnd::Failed;
        result.why = client.failure;
        return result;
      }
      ++client.framesDrawn;
      now = monotonicUs();
      due = now + frameDone(client.run, now);
    }
    // With a surface waiting only for its time, wake then; else when the
    // compositor (a frame callback, a release, input) or a signal does.
    timespec wait{};
    const timespec* timeout = nullptr;
    if (anySurfaceReady(client)) {
      const uint64_t left = due > now ? due - now : 0;
      wait = {static_cast<time_t>(left / 1000000u), static_cast<long>(left % 1000000u * 1000u)};
      timeout = &wait;
    }
    if (!pumpConnection(client, timeout, result)) return result;
  }
}
