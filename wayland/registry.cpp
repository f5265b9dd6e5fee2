#include "wayland/registry.h"

#include <algorithm>
#include <cstring>

#include "viewporter-client-protocol.h"
#include "wayland/outputs.h"
#include "wayland/seat_input.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"
#ifdef VORLITH_FRACTIONAL_SCALE
#include "fractional-scale-v1-client-protocol.h"
#endif

namespace {

void onPing(void*, xdg_wm_base* wmBase, uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }

const xdg_wm_base_listener wmBaseListener = {onPing};

template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t offered, uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  Client& client = *static_cast<Client*>(data);
  Globals& g = client.globals;
  const RunMode mode = client.options->mode;
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && g.compositor == nullptr) {
    // Version 4 brings damage in buffer pixels.
    g.compositorVersion = std::min(version, 4u);
    g.compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && g.shm == nullptr) {
    g.shm = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && g.wmBase == nullptr) {
    g.wmBase = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 2);
    xdg_wm_base_add_listener(g.wmBase, &wmBaseListener, &client);
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && g.layerShell == nullptr &&
             (mode == RunMode::Saver || mode == RunMode::Background) && !client.options->fullscreen) {
    g.layerShell = bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 3);
  } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && g.viewporter == nullptr) {
    g.viewporter = bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
#ifdef VORLITH_FRACTIONAL_SCALE
  } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0 &&
             g.fractionalScaleManager == nullptr) {
    g.fractionalScaleManager = bind<wp_fractional_scale_manager_v1>(
        registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
#endif
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    addOutput(client, name, version);
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && mode != RunMode::Background) {
    addSeat(client, name, version);
  }
}

void onGlobalRemove(void* data, wl_registry*, uint32_t name) {
  Client& client = *static_cast<Client*>(data);
  removeOutput(client, name);
  removeSeat(client, name);
}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

}  // namespace

void listenToRegistry(Client& client) {
  client.registry = wl_display_get_registry(client.display);
  wl_registry_add_listener(client.registry, &registryListener, &client);
}

bool hasNeededGlobals(const Client& client, std::string& why) {
  const Globals& g = client.globals;
  if (g.compositor == nullptr || g.shm == nullptr) {
    why = "the compositor offers no wl_compositor or wl_shm";
    return false;
  }
  switch (client.options->mode) {
    case RunMode::Window:
    case RunMode::Configure:
      if (g.wmBase == nullptr) why = "the compositor offers no xdg_wm_base for a window";
      break;
    case RunMode::Saver:
      if (g.layerShell == nullptr && g.wmBase == nullptr) {
        why = "the compositor offers neither zwlr_layer_shell_v1 nor xdg_wm_base to cover its outputs";
      }
      break;
    case RunMode::Background:
      if (g.layerShell == nullptr) {
        why = "--background needs a compositor with zwlr_layer_shell_v1 (sway, Hyprland, KDE Plasma, river)";
      }
      break;
  }
  return why.empty();
}

void destroyGlobals(Client& client) {
  destroySeats(client);
  destroyOutputs(client);
  Globals& g = client.globals;
#ifdef VORLITH_FRACTIONAL_SCALE
  if (g.fractionalScaleManager != nullptr) wp_fractional_scale_manager_v1_destroy(g.fractionalScaleManager);
#endif
  if (g.viewporter != nullptr) wp_viewporter_destroy(g.viewporter);
  if (g.layerShell != nullptr) {
    if (zwlr_layer_shell_v1_get_version(g.layerShell) >= 3) {
      zwlr_layer_shell_v1_destroy(g.layerShell);
    } else {
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(g.layerShell));
    }
  }
  if (g.wmBase != nullptr) xdg_wm_base_destroy(g.wmBase);
  if (g.shm != nullptr) wl_shm_destroy(g.shm);
  if (g.compositor != nullptr) wl_compositor_destroy(g.compositor);
  g = Globals{};
  if (client.registry != nullptr) wl_registry_destroy(client.registry);
  client.registry = nullptr;
}
