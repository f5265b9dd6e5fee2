#pragma once
// The surfaces drawn into: a layer surface (overlay for --saver, background
// for --background) or a fullscreen xdg-toplevel on an output, or the
// resizable window. Each is configured by the compositor before it is drawn.
#include "wayland/client.h"

DrawnSurface* createOutputSurface(Client& client, OutputRecord& output);
DrawnSurface* createWindowSurface(Client& client);

// Frees the surface and what was made for it, and forgets it.
void destroySurface(Client& client, DrawnSurface* surface);

// Those the compositor has closed.
void destroyClosedSurfaces(Client& client);
void destroySurfaces(Client& client);

// The surface's output left the run: forget it in every surface's list.
void forgetOutput(Client& client, OutputRecord* output);
