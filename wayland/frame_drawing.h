#pragma once
// One frame on a surface, the run's screen: drawn at the buffer's physical
// size, its pieces turned into XRGB8888 through the palette in a buffer the
// compositor has released, attached and committed with a frame callback,
// which says when it may be drawn again.
#include "wayland/client.h"

// The buffer size the surface is drawn at now, from its configured size and
// the scale of its outputs (or its fractional scale).
PixelSize physicalSize(const DrawnSurface& surface);

// Configured, asked for a frame (or never drawn) and with a buffer to draw in.
bool readyToDraw(const DrawnSurface& surface);
bool anySurfaceReady(const Client& client);

// Draws every ready surface with this c; false (client.failure set) when a
// buffer cannot be made.
bool drawReadySurfaces(Client& client, JuliaParameter c);
