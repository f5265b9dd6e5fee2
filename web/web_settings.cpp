/*
 * Runs the settings window in memory: openWebSettings wires the callbacks and buffers, and
 * drawWebSettings converts a changed picture to RGBA. The callbacks touch no files; they leave
 * settings and downloads in the WebSettingsWindow, where web_ui_state and web_ui_download collect
 * them. They hold its address, so it must not move while open.
 */
#include "web/web_settings.h"

namespace {

bool keepSaved(void* context, const SaverSettings& settings, std::string&) {
  WebSettingsWindow& w = *static_cast<WebSettingsWindow*>(context);
  w.saved = settings;
  w.hasSaved = true;
  return true;
}

// A gradient file the window writes is the page's download of that name.
bool download(void* context, const char* path, const uint8_t* bytes, size_t size, std::string&) {
  WebSettingsWindow& w = *static_cast<WebSettingsWindow*>(context);
  w.downloadName = path;
  w.downloadBytes.assign(bytes, bytes + size);
  return true;
}

void sizeCanvas(WebSettingsWindow& w, uint32_t width, uint32_t height) {
  w.pixels.assign(static_cast<size_t>(width) * height, 0);
  w.rgba.assign(w.pixels.size(), 0xFF000000u);
}

}  // namespace

void openWebSettings(WebSettingsWindow& w, const SaverSettings& settings, uint32_t width, uint32_t height,
                     int32_t scale) {
  SettingsWindowHost host{};
  host.context = &w;
  host.saveSettings = keepSaved;
  // Reading a file by name is not for a page: files are dropped on it instead.
  host.files = UiFiles{&w, nullptr, download};
  w.hasSaved = false;
  w.downloadName.clear();
  sizeCanvas(w, width, height);
  uiOpen(w.window, settings, host, width, height, scale);
}

void resizeWebSettings(WebSettingsWindow& w, uint32_t width, uint32_t height, int32_t scale) {
  sizeCanvas(w, width, height);
  uiResize(w.window, width, height, scale);
  // sizeCanvas has just cleared the pixels, so the whole window must be drawn again, not only what
  // changed.
  uiInvalidate(w.window);
}

const uint32_t* drawWebSettings(WebSettingsWindow& w) {
  const uint32_t width = w.window.width, height = w.window.height;
  if (w.pixels.size() != static_cast<size_t>(width) * height) sizeCanvas(w, width, height);
  Canvas canvas{w.pixels.data(), width, height, width};
  if (!uiDraw(w.window, canvas)) return nullptr;
  for (size_t i = 0; i < w.pixels.size(); ++i) {
    const uint32_t p = w.pixels[i];
    // Red and blue change places and alpha is set: 0x00FF8000 becomes 0xFF0080FF.
    w.rgba[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
  }
  return w.rgba.data();
}
