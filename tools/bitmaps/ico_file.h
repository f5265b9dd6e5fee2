#pragma once
// Icon files of 32-bit images with alpha.
#include <cstdint>
#include <vector>

struct IconImage {
  uint32_t size;                // width = height, at most 256
  std::vector<uint32_t> pixels; // size x size, 0xAARRGGBB, row 0 at the top
};

// A whole .ico file holding the images in the order given.
std::vector<uint8_t> iconFile(const std::vector<IconImage>& images);
