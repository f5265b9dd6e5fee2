#pragma once
// The arrow over the window and the settings window, from the user's cursor
// theme ($XCURSOR_THEME, $XCURSOR_SIZE) through libwayland-cursor, which
// falls back on cursors of its own: a client that sets none over its surface
// leaves the pointer's picture undefined.
#include "wayland/client.h"

// The theme and the cursor's surface, once the compositor's globals are bound.
void loadPointerCursor(Client& client);
void freePointerCursor(Client& client);

// On wl_pointer.enter over one of the windows.
void showPointerCursor(Client& client, wl_pointer* pointer, uint32_t serial);
