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

// Draws every ready surface with c of the moment (the explorer's in the
// window, the run's elsewhere); false (client.failure set) when a buffer
// cannot be made.
bool drawReadySurfaces(Client& client, uint32_t nowMs, uint64_t nowUs);

// The surface's buffers made for `size` where they have another; false
// (client.failure set) when they cannot be.
bool haveBuffersOf(Client& client, DrawnSurface& surface, PixelSize size);

// The drawn buffer attached, damaged whole and committed with a frame
// callback, at the scale it was drawn for.
void presentBuffer(Client& client, DrawnSurface& surface, ShmBuffer& buffer);

// The pointer's surface-local position in the pixels of the buffer last shown.
struct BufferPoint {
  int32_t x, y;
};
BufferPoint bufferPointOf(const DrawnSurface& surface, double surfaceX, double surfaceY);
