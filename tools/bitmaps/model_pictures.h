#pragma once
// The pictures of the eight models shown in the configuration dialog, and the
// program's icon, rendered with the engine.
#include <cstdint>
#include <vector>

#include "tools/bitmaps/ico_file.h"

constexpr uint32_t PictureSize = 100;

// One frame of a model: c fixed, the view by zoom, the iteration limit it.
struct ModelPicture {
  uint32_t model;
  float cRe, cIm;
  uint32_t zoom;
  uint32_t it;
};

extern const ModelPicture modelPictures[8];

// PictureSize x PictureSize palette indices, pitch PictureSize; row 0 is the
// top of the picture, as in the full-screen run.
std::vector<uint8_t> renderModelPicture(const ModelPicture& picture);

// The colors of a picture: the default black-to-white gradient for n = it, the rest black.
void modelPictureColors(const ModelPicture& picture, uint32_t colors[256]);

// The icon in the sizes given, each a colored, round cut of one engine frame.
std::vector<IconImage> renderIconImages(const std::vector<uint32_t>& sizes);
