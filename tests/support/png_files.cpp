#include "tests/support/png_files.h"

#include <png.h>

DecodedPng decodeFrom(std::FILE* f) {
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
  d.bitDepth = png_get_bit_depth(png, info);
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

DecodedPng decodePng(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return DecodedPng{};
  const DecodedPng d = decodeFrom(f);
  std::fclose(f);
  return d;
}

bool decodePngAsRgb(const std::string& path, RgbPicture& picture) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // Whatever the writer chose: 8-bit RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  picture.width = png_get_image_width(png, info);
  picture.height = png_get_image_height(png, info);
  std::vector<uint8_t> row(png_get_rowbytes(png, info));
  picture.rgb.clear();
  picture.rgb.reserve(static_cast<size_t>(picture.width) * picture.height);
  for (uint32_t y = 0; y < picture.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (uint32_t x = 0; x < picture.width; ++x) {
      const uint8_t* p = row.data() + 3 * x;
      picture.rgb.push_back(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}
