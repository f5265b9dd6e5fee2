#include "x11/x_errors.h"

#include <cstdio>

namespace {

struct ErrorState {
  void (*onServerGone)() = nullptr;
  Window watched = 0;
  bool watchedGone = false;
  bool unexpected = false;
  bool capturing = false;
  int captured = 0;
};

ErrorState errors;

int onXError(Display* display, XErrorEvent* event) {
  if (errors.capturing) {
    ++errors.captured;
    return 0;
  }
  const bool aboutWatched = event->resourceid == errors.watched && errors.watched != 0;
  if (aboutWatched && (event->error_code == BadWindow || event->error_code == BadDrawable)) {
    errors.watchedGone = true;
    return 0;
  }
  if (!errors.unexpected) {
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "vorlith: X error: %s (request %d.%d, resource 0x%lx)\n", text, event->request_code,
                 event->minor_code, event->resourceid);
  }
  errors.unexpected = true;
  return 0;
}

int onXIOError(Display*) {
  if (errors.onServerGone != nullptr) errors.onServerGone();
  return 0;
}

}  // namespace

void installXErrorHandlers(void (*onServerGone)()) {
  errors.onServerGone = onServerGone;
  XSetErrorHandler(onXError);
  XSetIOErrorHandler(onXIOError);
}

void watchWindow(Window window) { errors.watched = window; }

bool watchedWindowGone() { return errors.watchedGone; }

bool unexpectedXErrorSeen() { return errors.unexpected; }

void beginErrorCapture() {
  errors.capturing = true;
  errors.captured = 0;
}

bool endErrorCapture(Display* display) {
  XSync(display, False);
  errors.capturing = false;
  return errors.captured != 0;
}
