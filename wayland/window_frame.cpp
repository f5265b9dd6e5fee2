#include "wayland/window_frame.h"

#include <libdecor.h>



namespace {

void onDecorError(libdecor*, libdecor_error, const char*) {
  // libdecor has then no frame to give; the window goes on as it is.
}

// libdecor takes its interfaces by non-const pointer but only reads them.
constexpr libdecor_interface decorInterface = {onDecorError, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr,      nullptr, nullptr, nullptr, nullptr};

// The configure carries the content size; a size of its own where the
// compositor leaves it to the client.
void onFrameConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
  DrawnSurface& s = *static_cast<DrawnSurface*>(data);
  int width = 0, height = 0;
  if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height) || width <= 0 ||
      height <= 0) {
    if (s.logical.width == 0 || s.logical.height == 0) s.logical = s.toplevelSize;
    width = static_cast<int>(s.logical.width);
    height = static_cast<int>(s.logical.height);
  }
  s.logical = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  libdecor_state* state = libdecor_state_new(width, height);
  libdecor_frame_commit(frame, state, configuration);
  libdecor_state_free(state);
  s.configured = true;
  s.reconfigured = true;
}

void onFrameClose(libdecor_frame*, void* data) {
  DrawnSurface& s = *static_cast<DrawnSurface*>(data);
  if (s.client->options->mode == RunMode::Configure) {
    s.closed = true;  // Cancel
  } else {
    runEvent(s.client->run, RunEvent{.kind = RunEventKind::Close});
  }
}

// The decorations are synchronized subsurfaces: they show with the window's
// next commit.
void onFrameCommit(libdecor_frame*, void* data) { wl_surface_commit(static_cast<DrawnSurface*>(data)->surface); }

void onDismissPopup(libdecor_frame*, const char*, void*) {}

constexpr libdecor_frame_interface frameInterface = {
    onFrameConfigure, onFrameClose, onFrameCommit, onDismissPopup, nullptr, nullptr, nullptr,
    nullptr,          nullptr,      nullptr,       nullptr,        nullptr, nullptr, nullptr};

}  // namespace

bool startDecorations(Client& client) {
  client.decorations = libdecor_new(client.display, const_cast<libdecor_interface*>(&decorInterface));
  return client.decorations != nullptr;
}

void stopDecorations(Client& client) {
  if (client.decorations != nullptr) libdecor_unref(client.decorations);
  client.decorations = nullptr;
}

void decorateWindow(Client& client, DrawnSurface& s, const char* title, const char* appId, PixelSize defaultSize,
                    PixelSize minimum) {
  // Until the first configure says otherwise.
  s.toplevelSize = defaultSize;
  s.frame = libdecor_decorate(client.decorations, s.surface, const_cast<libdecor_frame_interface*>(&frameInterface), &s);
  libdecor_frame_set_title(s.frame, title);
  libdecor_frame_set_app_id(s.frame, appId);
  libdecor_frame_set_min_content_size(s.frame, static_cast<int>(minimum.width), static_cast<int>(minimum.height));
  libdecor_frame_map(s.frame);
}

void destroyWindowFrame(DrawnSurface& s) {
  if (s.frame != nullptr) libdecor_frame_unref(s.frame);
  s.frame = nullptr;
}
