#pragma once
// Small pictures of the eight models for the window's model choice: one frame
// of each, drawn by the engine with the settings being edited (limit, zoom,
// gradient, and c where the path starts), remade only when one of those or
// the size changes.
#include <cstdint>
#include <vector>

#include "core/saver_settings.h"

struct ModelPictures {
  uint32_t width = 0, height = 0;      // canvas pixels of each picture
  std::vector<uint32_t> pixels[8];     // width x height, 0x00RRGGBB
  SaverSettings madeFrom{};            // what the pictures show
  bool made = false;
};

// Makes the pictures again when the size or what they depend on changed.
// True when they were made again.
bool updateModelPictures(ModelPictures& pictures, const SaverSettings& settings, uint32_t width, uint32_t height);
