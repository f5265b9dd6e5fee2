#pragma once
// The surfaces drawn into: a layer surface (overlay for --saver, background
// for --background) or a fullscreen xdg-toplevel on an output, or the
// resizable window. Each is configured by the compositor before it is drawn.
#include "wayland/client.h"

DrawnSurface* createOutputSurface(Client& client, OutputRecord& output);
// A window of its own: decorated through libdecor where it started, else a
// plain xdg_toplevel.
struct WindowLook {
  const char* title;
  const char* appId;
  PixelSize defaultSize;  // where the compositor leaves the size to the client
  PixelSize minimum;
};
constexpr WindowLook ExplorerWindowLook = {"Vorlith", "vorlith", {800, 600}, {0, 0}};
DrawnSurface* createWindowSurface(Client& client, const WindowLook& look = ExplorerWindowLook);

// Frees the surface and what was made for it, and forgets it.
void destroySurface(Client& client, DrawnSurface* surface);

// Those the compositor has closed.
void destroyClosedSurfaces(Client& client);
void destroySurfaces(Client& client);

// The surface's output left the run: forget it in every surface's list.
void forgetOutput(Client& client, OutputRecord* output);
