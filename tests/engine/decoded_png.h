#pragma once
// A PNG the tool wrote, read back with libpng: its size, color type, palette
// and rows of indices.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Empty (no rows, no palette) when the file is no PNG.
struct DecodedPng {
  uint32_t width = 0, height = 0;
  int colorType = -1;
  std::vector<uint32_t> palette;
  std::vector<std::string> rows;
};

inline DecodedPng decodeFrom(std::FILE* f) {
  DecodedPng d;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return DecodedPng{};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  d.width = png_get_image_width(png, info);
  d.height = png_get_image_height(png, info);
  d.colorType = png_get_color_type(png, info);
  png_colorp colors = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colors, &count);
  for (int i = 0; i < count; ++i) {
    d.palette.push_back(static_cast<uint32_t>(colors[i].red) << 16 | colors[i].green << 8 | colors[i].blue);
  }
  for (uint32_t r = 0; r < d.height; ++r) {
    std::string row(png_get_rowbytes(png, info), '\0');
    png_read_row(png, reinterpret_cast<png_bytep>(row.data()), nullptr);
    d.rows.push_back(row);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return d;
}

inline DecodedPng decodePng(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return DecodedPng{};
  const DecodedPng d = decodeFrom(f);
  std::fclose(f);
  return d;
}
