#include "wayland/surfaces.h"

#include <algorithm>

#include "viewporter-client-protocol.h"
#include "wayland/outputs.h"
#include "wayland/window_frame.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"
#ifdef VORLITH_FRACTIONAL_SCALE
#include "fractional-scale-v1-client-protocol.h"
#endif

namespace {

void onEnter(void* data, wl_surface*, wl_output* output) {
  DrawnSurface& s = *static_cast<DrawnSurface*>(data);
  OutputRecord* record = outputRecordOf(*s.client, output);
  if (record != nullptr && std::find(s.entered.begin(), s.entered.end(), record) == s.entered.end()) {
    s.entered.push_back(record);
  }
}

void onLeave(void* data, wl_surface*, wl_output* output) {
  DrawnSurface& s = *static_cast<DrawnSurface*>(data);
  std::erase(s.entered, outputRecordOf(*s.client, output));
}

const wl_surface_listener surfaceListener = {onEnter, onLeave};

void onLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
  DrawnSurface& s = *static_cast<DrawnSurface*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  s.logical = {width, height};
  s.configured = true;
}

void onLayerClosed(void* data, zwlr_layer_surface_v1*) { static_cast<DrawnSurface*>(data)->closed = true; }

const zwlr_layer_surface_v1_listener layerListener = {onLayerConfigure, onLayerClosed};

void onXdgConfigure(void* data, xdg_surface* xdgSurface, uint32_t serial) {
  DrawnSurface& s = *static_cast<DrawnSurface*>(data);
  xdg_surface_ack_configure(xdgSurface, serial);
  // 0 x 0: the size is the client's to choose; a window keeps the one it has.
  if (s.toplevelSize.width != 0 && s.toplevelSize.height != 0) {
    s.logical = s.toplevelSize;
  } else if (s.logical.width == 0 || s.logical.height == 0) {
    s.logical = s.defaultSize;
  }
  s.configured = true;
  s.reconfigured = true;
}

const xdg_surface_listener xdgSurfaceListener = {onXdgConfigure};

void onToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  DrawnSurface& s = *static_cast<DrawnSurface*>(data);
  s.toplevelSize = {static_cast<uint32_t>(std::max(width, 0)), static_cast<uint32_t>(std::max(height, 0))};
}

void onToplevelClose(void* data, xdg_toplevel*) {
  DrawnSurface& s = *static_cast<DrawnSurface*>(data);
  if (s.client->options->mode == RunMode::Configure) {
    s.closed = true;  // the settings window's Cancel
  } else {
    runEvent(s.client->run, RunEvent{.kind = RunEventKind::Close});
  }
}

// Versions 4 and 5 only, which are not bound.
void onConfigureBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void onWmCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener toplevelListener = {onToplevelConfigure, onToplevelClose, onConfigureBounds,
                                                onWmCapabilities};

#ifdef VORLITH_FRACTIONAL_SCALE
void onPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
  static_cast<DrawnSurface*>(data)->scale120 = scale;
}

const wp_fractional_scale_v1_listener fractionalScaleListener = {onPreferredScale};
#endif

DrawnSurface* newSurface(Client& client, OutputRecord* output) {
  auto made = std::make_unique<DrawnSurface>();
  DrawnSurface* s = made.get();
  s->client = &client;
  s->output = output;
  s->surface = wl_compositor_create_surface(client.globals.compositor);
  wl_surface_add_listener(s->surface, &surfaceListener, s);
#ifdef VORLITH_FRACTIONAL_SCALE
  // A fractional scale is drawn in physical pixels and shown at the logical
  // size through a viewport; without both, integer buffer scales.
  if (client.globals.fractionalScaleManager != nullptr && client.globals.viewporter != nullptr) {
    s->fractionalScale =
        wp_fractional_scale_manager_v1_get_fractional_scale(client.globals.fractionalScaleManager, s->surface);
    wp_fractional_scale_v1_add_listener(s->fractionalScale, &fractionalScaleListener, s);
    s->viewport = wp_viewporter_get_viewport(client.globals.viewporter, s->surface);
  }
#endif
  client.surfaces.push_back(std::move(made));
  return s;
}

void makeToplevel(DrawnSurface& s, Client& client, const WindowLook& look) {
  s.xdgSurface = xdg_wm_base_get_xdg_surface(client.globals.wmBase, s.surface);
  xdg_surface_add_listener(s.xdgSurface, &xdgSurfaceListener, &s);
  s.toplevel = xdg_surface_get_toplevel(s.xdgSurface);
  xdg_toplevel_add_listener(s.toplevel, &toplevelListener, &s);
  xdg_toplevel_set_title(s.toplevel, look.title);
  xdg_toplevel_set_app_id(s.toplevel, look.appId);
  s.defaultSize = look.defaultSize;
}

void makeLayerSurface(DrawnSurface& s, Client& client, OutputRecord& output) {
  const bool saver = client.options->mode == RunMode::Saver;
  s.layerSurface = zwlr_layer_shell_v1_get_layer_surface(
      client.globals.layerShell, s.surface, output.output,
      saver ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND,
      saver ? "vorlith-saver" : "vorlith-background");
  zwlr_layer_surface_v1_add_listener(s.layerSurface, &layerListener, &s);
  zwlr_layer_surface_v1_set_anchor(s.layerSurface,
                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // Over (or under) panels too, not beside them.
  zwlr_layer_surface_v1_set_exclusive_zone(s.layerSurface, -1);
  zwlr_layer_surface_v1_set_size(s.layerSurface, 0, 0);
  if (saver) {
    zwlr_layer_surface_v1_set_keyboard_interactivity(s.layerSurface,
                                                     ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  } else {
    // A wallpaper takes no pointer input: an empty input region.
    wl_region* none = wl_compositor_create_region(client.globals.compositor);
    wl_surface_set_input_region(s.surface, none);
    wl_region_destroy(none);
  }
}

}  // namespace

DrawnSurface* createOutputSurface(Client& client, OutputRecord& output) {
  DrawnSurface* s = newSurface(client, &output);
  if (client.globals.layerShell != nullptr) {
    makeLayerSurface(*s, client, output);
  } else {
    makeToplevel(*s, client, ExplorerWindowLook);
    xdg_toplevel_set_fullscreen(s->toplevel, output.output);
  }
  // The first commit carries no buffer; the compositor answers with a configure.
  wl_surface_commit(s->surface);
  return s;
}

DrawnSurface* createWindowSurface(Client& client, const WindowLook& look) {
  DrawnSurface* s = newSurface(client, nullptr);
  if (client.decorations != nullptr) {
    decorateWindow(client, *s, look.title, look.appId, look.defaultSize, look.minimum);
    return s;
  }
  makeToplevel(*s, client, look);
  if (look.minimum.width != 0) {
    xdg_toplevel_set_min_size(s->toplevel, static_cast<int32_t>(look.minimum.width),
                              static_cast<int32_t>(look.minimum.height));
  }
  wl_surface_commit(s->surface);
  return s;
}

void destroySurface(Client& client, DrawnSurface* s) {
  if (s->frameCallback != nullptr) wl_callback_destroy(s->frameCallback);
  if (s->viewport != nullptr) wp_viewport_destroy(s->viewport);
#ifdef VORLITH_FRACTIONAL_SCALE
  if (s->fractionalScale != nullptr) wp_fractional_scale_v1_destroy(s->fractionalScale);
#endif
  if (s->layerSurface != nullptr) zwlr_layer_surface_v1_destroy(s->layerSurface);
  destroyWindowFrame(*s);
  if (s->toplevel != nullptr) xdg_toplevel_destroy(s->toplevel);
  if (s->xdgSurface != nullptr) xdg_surface_destroy(s->xdgSurface);
  wl_surface_destroy(s->surface);
  releaseBufferPair(s->buffers);
  if (s->output != nullptr && s->output->surface == s) s->output->surface = nullptr;
  for (const auto& seat : client.seats) {
    if (seat->pointerFocus == s) seat->pointerFocus = nullptr;
  }
  std::erase_if(client.surfaces, [s](const auto& owned) { return owned.get() == s; });
}

void destroyClosedSurfaces(Client& client) {
  for (size_t k = client.surfaces.size(); k-- > 0;) {
    DrawnSurface* s = client.surfaces[k].get();
    if (!s->closed) continue;
    if (s->output != nullptr) s->output->refused = true;
    destroySurface(client, s);
  }
}

void destroySurfaces(Client& client) {
  while (!client.surfaces.empty()) destroySurface(client, client.surfaces.back().get());
}

void forgetOutput(Client& client, OutputRecord* output) {
  for (const auto& s : client.surfaces) {
    std::erase(s->entered, output);
    if (s->output == output) s->output = nullptr;
  }
}
