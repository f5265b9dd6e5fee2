#pragma once
// PNG files the programs wrote (snapshots, vorlith-render's pictures, grim's
// captures), read back with libpng, as they are stored or as 8-bit RGB.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// As stored: size, color type, bit depth, palette and the rows' bytes. Empty
// (no rows, no palette, width 0) when the file is no PNG.
struct DecodedPng {
  uint32_t width = 0, height = 0;
  int colorType = -1;
  int bitDepth = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::string> rows;
};

DecodedPng decodeFrom(std::FILE* f);
DecodedPng decodePng(const std::string& path);

// Any PNG as 8-bit RGB, row 0 at the top.
struct RgbPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
};

// False when it cannot be read.
bool decodePngAsRgb(const std::string& path, RgbPicture& picture);
