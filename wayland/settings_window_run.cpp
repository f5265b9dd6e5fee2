#include "wayland/settings_window_run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "linux/settings_window_files.h"
#include "ui/settings_window.h"
#include "wayland/frame_drawing.h"
#include "wayland/surfaces.h"

namespace {

// The window's canvas, kept between frames: each of the two buffers gets a
// copy of it, so a buffer drawn before the last change is never shown.
struct WindowCanvas {
  std::vector<uint32_t> pixels;
  PixelSize size;
  int32_t scale = 1;
  bool unshown = false;  // drawn since the last present
};

// The window lays itself out in whole logical pixels: a fractional scale
// gives it the whole part (1.5: 1), and the buffer's own pixels beside.
int32_t uiScaleOf(PixelSize physical, PixelSize logical) {
  if (logical.width == 0) return 1;
  return std::max<int32_t>(1, static_cast<int32_t>(physical.width / logical.width));
}

bool present(Client& client, DrawnSurface& s, const WindowCanvas& canvas) {
  if (!haveBuffersOf(client, s, canvas.size)) return false;
  ShmBuffer* buffer = freeBuffer(s.buffers);
  if (buffer == nullptr) return true;
  const uint32_t stride = s.buffers.stride / 4;
  for (uint32_t y = 0; y < canvas.size.height; ++y) {
    std::memcpy(buffer->pixels + static_cast<size_t>(y) * stride,
                canvas.pixels.data() + static_cast<size_t>(y) * canvas.size.width, canvas.size.width * 4u);
  }
  presentBuffer(client, s, *buffer);
  return true;
}

}  // namespace

RunResult runSettingsWindow(Client& client, const SaverSettings& loaded) {
  auto window = std::make_unique<SettingsWindow>();
  const UiSize minimum = uiMinimumSize(1);
  const UiSize preferred = uiPreferredSize(1);
  DrawnSurface* s = createWindowSurface(
      client, WindowLook{"Vorlith settings", "vorlith-settings", {preferred.width, preferred.height},
                         {minimum.width, minimum.height}});
  WindowCanvas canvas;
  bool opened = false;
  RunResult result;
  for (;;) {
    // Closing the window is Cancel; Save and Cancel close it.
    if (s->closed || (opened && uiWantsClose(*window))) break;
    if (s->configured && s->logical.width != 0 && s->logical.height != 0) {
      const PixelSize size = physicalSize(*s);
      const int32_t scale = uiScaleOf(size, s->logical);
      if (!opened) {
        uiOpen(*window, loaded, settingsFileWindowHost(), size.width, size.height, scale);
        opened = true;
        client.settingsWindow = window.get();  // input goes to it from now on
      } else if (!(size == canvas.size) || scale != canvas.scale) {
        uiResize(*window, size.width, size.height, scale);
      }
      if (!(size == canvas.size)) {
        canvas.pixels.assign(static_cast<size_t>(size.width) * size.height, 0);
        canvas.size = size;
      }
      canvas.scale = scale;
      Canvas target{canvas.pixels.data(), size.width, size.height, size.width};
      // A configure is acknowledged with the next commit, which also shows
      // the decorations libdecor drew for it.
      if (uiDraw(*window, target) || s->reconfigured) canvas.unshown = true;
      if (canvas.unshown && s->frameCallback == nullptr && (!(size == PixelSize{s->buffers.width, s->buffers.height}) ||
                                                           hasFreeBuffer(s->buffers))) {
        if (!present(client, *s, canvas)) {
          result.end = RunEnd::Failed;
          result.why = client.failure;
          break;
        }
        canvas.unshown = false;
      }
    }
    if (!pumpConnection(client, nullptr, result)) break;
  }
  client.settingsWindow = nullptr;
  destroySurface(client, s);
  return result;
}
