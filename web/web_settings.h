#pragma once
// The settings window of ui/ (every setting, the Colors editor with its color
// chooser, the built-in gradients) in the page: drawn into a canvas of its
// own that the page shows over the picture, driven by the page's pointer and
// keys. Save hands its settings to the page, which runs them; a gradient
// saved as text is downloaded under the name typed. Platform-free.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/settings_window.h"

struct WebSettingsWindow {
  SettingsWindow window;  // stays where it is: its editor points into it
  std::vector<uint32_t> pixels;  // the canvas, 0x00RRGGBB
  std::vector<uint32_t> rgba;    // the same for the page's canvas (R, G, B, A bytes)
  bool hasSaved = false;
  SaverSettings saved;           // what Save handed over
  std::string downloadName;      // a gradient file to download, empty: none
  std::vector<uint8_t> downloadBytes;
};

void openWebSettings(WebSettingsWindow& w, const SaverSettings& settings, uint32_t width, uint32_t height,
                     int32_t scale);
void resizeWebSettings(WebSettingsWindow& w, uint32_t width, uint32_t height, int32_t scale);
// The window drawn where anything changed: its RGBA pixels, else null.
const uint32_t* drawWebSettings(WebSettingsWindow& w);
