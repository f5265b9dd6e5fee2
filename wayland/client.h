#pragma once
// One run of vorlith-wayland: the connection, the compositor's globals, its
// outputs and seats, and the surfaces drawn on them, each a screen of the
// saver run. The records point at each other; each is owned by the Client's
// lists and freed with it.
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <string>
#include <vector>

#include "core/explorer.h"
#include "core/saver_run.h"
#include "wayland/key_mapping.h"
#include "wayland/shm_buffers.h"
#include "wayland/surface_scale.h"
#include "wayland/wayland_options.h"

struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct libdecor;
struct wl_cursor_theme;
struct libdecor_frame;
struct SettingsWindow;

struct Client;
struct DrawnSurface;

struct OutputRecord {
  Client* client = nullptr;
  wl_output* output = nullptr;
  uint32_t globalName = 0, version = 0;
  std::string name;                 // wl_output v4; empty before
  int32_t scale = 1;
  bool described = false;           // its first done event has come
  bool refused = false;             // the compositor closed its surface: not covered again
  DrawnSurface* surface = nullptr;  // the saver's or wallpaper's surface on it
};

struct SeatRecord {
  Client* client = nullptr;
  wl_seat* seat = nullptr;
  uint32_t globalName = 0, version = 0;
  wl_keyboard* keyboard = nullptr;
  wl_pointer* pointer = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* keyState = nullptr;
  // The pointer over one of the client's surfaces (null: over none, or over
  // the decorations libdecor draws), where it is, and what it holds.
  DrawnSurface* pointerFocus = nullptr;
  double pointerX = 0, pointerY = 0;  // surface-local, logical
  uint32_t heldButtons = 0;           // uiButtonBit of each button held
  WheelSteps wheel;
};

// Where the run's finished pieces of a surface go: the buffer being drawn.
struct XrgbTarget {
  const uint32_t* pixels = nullptr;  // the palette as XRGB8888
  uint32_t* buffer = nullptr;        // rows of stride / 4 words
  uint32_t stride = 0;
};

struct DrawnSurface {
  Client* client = nullptr;
  OutputRecord* output = nullptr;  // the output it covers; null for the window
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layerSurface = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  libdecor_frame* frame = nullptr;  // the window's, where libdecor decorates it
  wp_viewport* viewport = nullptr;
  wp_fractional_scale_v1* fractionalScale = nullptr;
  uint32_t scale120 = 0;  // the fractional scale, n/120; 0 before the first
  std::vector<OutputRecord*> entered;
  PixelSize logical;         // the configured size
  PixelSize toplevelSize;    // an xdg_toplevel's, applied at its xdg_surface.configure
  PixelSize defaultSize;     // a window's where the compositor leaves the size to it
  bool configured = false;
  bool reconfigured = false;  // a configure came since the last buffer: commit again
  bool closed = false;       // the compositor is done with it
  wl_callback* frameCallback = nullptr;  // a frame committed and not yet asked for again
  int32_t bufferScale = 1;   // as last set on the surface
  PixelSize viewportSize;    // the viewport destination as last set
  PixelSize drawnLogical;    // the logical size the last buffer was drawn for
  ShmBufferPair buffers;
  RunScreen screen;          // for the buffers' size
  XrgbTarget target;
};

struct Globals {
  wl_compositor* compositor = nullptr;
  uint32_t compositorVersion = 0;
  wl_shm* shm = nullptr;
  xdg_wm_base* wmBase = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  wp_viewporter* viewporter = nullptr;
  wp_fractional_scale_manager_v1* fractionalScaleManager = nullptr;
};

struct Client {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  Globals globals;
  const WaylandOptions* options = nullptr;
  SaverRun run;
  uint32_t pixels[256] = {};  // the run's palette as XRGB8888
  std::string snapshotFolder;  // F12's, in the window
  // The window's explorer (the default mode): its input goes there, not to
  // the run, once the window has a size.
  Explorer explorer;
  bool exploring = false;
  SettingsWindow* settingsWindow = nullptr;  // --configure: the window's model
  libdecor* decorations = nullptr;           // null: the window goes undecorated
  wl_cursor_theme* cursorTheme = nullptr;    // the arrow over the windows
  wl_surface* cursorSurface = nullptr;
  xkb_context* xkb = nullptr;
  std::vector<std::unique_ptr<OutputRecord>> outputs;
  std::vector<std::unique_ptr<SeatRecord>> seats;
  std::vector<std::unique_ptr<DrawnSurface>> surfaces;
  bool globalsKnown = false;  // outputs get their surfaces from then on
  bool missingOutputTold = false;  // --output NAME: that none has the name was said
  uint64_t framesDrawn = 0;        // frames of the run (all surfaces at once count one)
  std::string failure;        // why the run cannot go on; exit 1
};
