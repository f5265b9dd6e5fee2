#include "tools/render/png_writer.h"

#include <png.h>

#include <csetjmp>

bool writePalettePng(std::FILE* out, const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch,
                     const uint32_t* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports its errors by jumping back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colors[256];
  for (int i = 0; i < 256; ++i) {
    colors[i].red = static_cast<png_byte>(palette[i] >> 16);
    colors[i].green = static_cast<png_byte>(palette[i] >> 8);
    colors[i].blue = static_cast<png_byte>(palette[i]);
  }
  png_set_PLTE(png, info, colors, 256);
  png_write_info(png, info);
  for (uint32_t r = 0; r < height; ++r) {
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(r) * pitch));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(out) == 0;
}
