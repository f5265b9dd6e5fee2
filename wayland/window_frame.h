#pragma once
// The window's decorations through libdecor: server-side where the compositor
// offers xdg-decoration (sway, KDE Plasma), else drawn by libdecor's plugin
// (GNOME and weston, which offer none): a title bar to move the window by and
// a close button, the window's xdg_toplevel made and configured by libdecor.
// Where libdecor cannot start, the window is a plain xdg_toplevel.
#include "wayland/client.h"

// libdecor's context on the client's connection; false (the window plain)
// where it cannot be had.
bool startDecorations(Client& client);
void stopDecorations(Client& client);

// The surface made the decorated toplevel `title`, `appId`, at least minimum
// logical pixels; its size comes with libdecor's configure, which sets
// s.logical (the default size where the compositor leaves it to the client)
// and s.configured. The frame's close is the run's close request, or the
// settings window's Cancel.
void decorateWindow(Client& client, DrawnSurface& s, const char* title, const char* appId, PixelSize defaultSize,
                    PixelSize minimum);
void destroyWindowFrame(DrawnSurface& s);
