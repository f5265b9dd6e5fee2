#include "wayland/frame_drawing.h"

#include <climits>
#include <string>

#include "ui/explorer_overlay.h"
#include "viewporter-client-protocol.h"
#include "wayland/pixel_rows.h"

namespace {

// Frame row 0 (yMin) is the top row, as the X11 saver shows it.
void writePiece(void* context, const uint8_t* indices, uint32_t pitch, uint32_t firstRow, uint32_t rows,
                uint32_t firstColumn, uint32_t columns) {
  const XrgbTarget& t = *static_cast<const XrgbTarget*>(context);
  for (uint32_t y = firstRow; y < firstRow + rows; ++y) {
    convertRowToXrgb(t.pixels, indices + static_cast<size_t>(y) * pitch + firstColumn, columns,
                     t.buffer + static_cast<size_t>(y) * (t.stride / 4) + firstColumn);
  }
}

void onFrameDone(void* data, wl_callback* callback, uint32_t) {
  DrawnSurface& s = *static_cast<DrawnSurface*>(data);
  wl_callback_destroy(callback);
  s.frameCallback = nullptr;
}

const wl_callback_listener frameListener = {onFrameDone};

bool usesFractionalScale(const DrawnSurface& s) { return s.viewport != nullptr && s.scale120 != 0; }

int32_t integerScale(const DrawnSurface& s) {
  std::vector<int32_t> scales;
  for (const OutputRecord* output : s.entered) scales.push_back(output->scale);
  // Before it has entered one, the output it was made for.
  return integerScaleOn(scales, s.output != nullptr ? s.output->scale : 1);
}

// Buffers and the run's screen for a new physical size.
bool resize(Client& client, DrawnSurface& s, PixelSize size) {
  if (!haveBuffersOf(client, s, size)) return false;
  s.target.pixels = client.pixels;
  s.target.stride = s.buffers.stride;
  reshapeScreen(client.run, s.screen, size.width, size.height, ScreenBuffer{}, ScreenPixels{writePiece, &s.target});
  if (client.exploring && s.output == nullptr) explorerReshape(client.explorer, client.run, s.screen);
  return true;
}

// How the buffer maps onto the surface: a buffer scale, or a viewport.
void setScaleOf(Client& client, DrawnSurface& s) {
  const bool fractional = usesFractionalScale(s);
  const int32_t scale = fractional ? 1 : integerScale(s);
  if (scale != s.bufferScale && client.globals.compositorVersion >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
    wl_surface_set_buffer_scale(s.surface, scale);
    s.bufferScale = scale;
  }
  if (s.viewport != nullptr) {
    const PixelSize destination = fractional ? s.logical : PixelSize{};
    if (!(destination == s.viewportSize)) {
      const int32_t w = fractional ? static_cast<int32_t>(destination.width) : -1;
      const int32_t h = fractional ? static_cast<int32_t>(destination.height) : -1;
      wp_viewport_set_destination(s.viewport, w, h);
      s.viewportSize = destination;
    }
  }
}

// c is the run's for the outputs' surfaces; the window's comes from its
// explorer, whose view and settings are given to the screen first.
bool drawSurface(Client& client, DrawnSurface& s, const JuliaParameter* runC, uint32_t nowMs, uint64_t nowUs) {
  const PixelSize size = physicalSize(s);
  if (size.width != s.buffers.width || size.height != s.buffers.height) {
    if (!resize(client, s, size)) return false;
  }
  ShmBuffer* buffer = freeBuffer(s.buffers);
  if (buffer == nullptr) return true;
  s.target.buffer = buffer->pixels;
  const bool explored = client.exploring && s.output == nullptr;
  const JuliaParameter c = explored ? explorerFrame(client.explorer, client.run, s.screen, nowMs, nowUs) : *runC;
  // The explorer's keys may have changed the palette (G, Up, Down, M).
  if (explored) buildXrgbTable(client.run.palette, client.pixels);
  drawScreen(client.run, s.screen, c);
  if (explored) {
    // Over the shown pixels only: the frame's indices, which F12 saves, stay.
    Canvas canvas{buffer->pixels, s.buffers.width, s.buffers.height, s.buffers.stride / 4};
    drawExplorerOverlay(canvas, explorerOverlay(client.explorer, client.run));
  }
  presentBuffer(client, s, *buffer);
  return true;
}

}  // namespace

bool haveBuffersOf(Client& client, DrawnSurface& s, PixelSize size) {
  if (size.width == s.buffers.width && size.height == s.buffers.height && s.buffers.memory != nullptr) return true;
  if (!allocateBufferPair(s.buffers, client.globals.shm, size.width, size.height)) {
    client.failure = "cannot make two " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                     " shared-memory buffers";
    return false;
  }
  return true;
}

void presentBuffer(Client& client, DrawnSurface& s, ShmBuffer& buffer) {
  setScaleOf(client, s);
  s.drawnLogical = s.logical;
  s.reconfigured = false;
  wl_surface_attach(s.surface, buffer.buffer, 0, 0);
  if (client.globals.compositorVersion >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(s.surface, 0, 0, INT32_MAX, INT32_MAX);
  } else {
    wl_surface_damage(s.surface, 0, 0, INT32_MAX, INT32_MAX);
  }
  s.frameCallback = wl_surface_frame(s.surface);
  wl_callback_add_listener(s.frameCallback, &frameListener, &s);
  wl_surface_commit(s.surface);
  buffer.busy = true;
}

BufferPoint bufferPointOf(const DrawnSurface& s, double surfaceX, double surfaceY) {
  return {bufferCoordinate(surfaceX, s.drawnLogical.width, s.buffers.width),
          bufferCoordinate(surfaceY, s.drawnLogical.height, s.buffers.height)};
}

PixelSize physicalSize(const DrawnSurface& s) {
  if (usesFractionalScale(s)) return fractionalScaledSize(s.logical, s.scale120);
  return integerScaledSize(s.logical, integerScale(s));
}

bool readyToDraw(const DrawnSurface& s) {
  if (!s.configured || s.closed || s.frameCallback != nullptr || s.logical.width == 0 || s.logical.height == 0) {
    return false;
  }
  const PixelSize size = physicalSize(s);
  const bool resized = size.width != s.buffers.width || size.height != s.buffers.height;
  return resized || hasFreeBuffer(s.buffers);
}

bool anySurfaceReady(const Client& client) {
  for (const auto& s : client.surfaces) {
    if (readyToDraw(*s)) return true;
  }
  return false;
}

bool drawReadySurfaces(Client& client, uint32_t nowMs, uint64_t nowUs) {
  // One c for all the outputs' surfaces: the run's frame starts once.
  bool started = false;
  JuliaParameter c{};
  for (const auto& s : client.surfaces) {
    if (!readyToDraw(*s)) continue;
    if (!started && !(client.exploring && s->output == nullptr)) {
      c = frameParameter(client.run, nowMs, nowUs);
      started = true;
    }
    if (!drawSurface(client, *s, &c, nowMs, nowUs)) return false;
  }
  return true;
}
