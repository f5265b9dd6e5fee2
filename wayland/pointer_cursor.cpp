#include "wayland/pointer_cursor.h"

#include <wayland-cursor.h>

#include <cstdlib>

namespace {

constexpr int DefaultCursorSize = 24;

int cursorSize() {
  const char* size = std::getenv("XCURSOR_SIZE");
  const int wanted = size != nullptr ? std::atoi(size) : 0;
  return wanted > 0 && wanted <= 256 ? wanted : DefaultCursorSize;
}

}  // namespace

void loadPointerCursor(Client& client) {
  client.cursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), cursorSize(), client.globals.shm);
  if (client.cursorTheme == nullptr) return;
  client.cursorSurface = wl_compositor_create_surface(client.globals.compositor);
}

void freePointerCursor(Client& client) {
  if (client.cursorSurface != nullptr) wl_surface_destroy(client.cursorSurface);
  if (client.cursorTheme != nullptr) wl_cursor_theme_destroy(client.cursorTheme);
  client.cursorSurface = nullptr;
  client.cursorTheme = nullptr;
}

void showPointerCursor(Client& client, wl_pointer* pointer, uint32_t serial) {
  if (client.cursorTheme == nullptr) return;
  wl_cursor* cursor = wl_cursor_theme_get_cursor(client.cursorTheme, "left_ptr");
  if (cursor == nullptr) cursor = wl_cursor_theme_get_cursor(client.cursorTheme, "default");
  if (cursor == nullptr || cursor->image_count == 0) return;
  wl_cursor_image* image = cursor->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (buffer == nullptr) return;
  wl_pointer_set_cursor(pointer, serial, client.cursorSurface, static_cast<int32_t>(image->hotspot_x),
                        static_cast<int32_t>(image->hotspot_y));
  wl_surface_attach(client.cursorSurface, buffer, 0, 0);
  wl_surface_damage(client.cursorSurface, 0, 0, static_cast<int32_t>(image->width),
                    static_cast<int32_t>(image->height));
  wl_surface_commit(client.cursorSurface);
}
