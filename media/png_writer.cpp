#include "media/png_writer.h"

#include <png.h>

#include <csetjmp>

// libpng reports its errors by jumping back to the setjmp of the call that
// failed; every call below that reaches libpng sets one.

bool openPngWriter(PngWriter& w, std::FILE* out, uint32_t width, uint32_t height, const uint32_t* palette) {
  w = PngWriter{};
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (w.png == nullptr) return false;
  w.info = png_create_info_struct(w.png);
  if (w.info == nullptr || setjmp(png_jmpbuf(w.png))) {
    png_destroy_write_struct(&w.png, &w.info);
    w = PngWriter{};
    return false;
  }
  w.out = out;
  w.width = width;
  w.rowsLeft = height;
  png_init_io(w.png, out);
  png_set_IHDR(w.png, w.info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colors[256];
  for (int i = 0; i < 256; ++i) {
    colors[i].red = static_cast<png_byte>(palette[i] >> 16);
    colors[i].green = static_cast<png_byte>(palette[i] >> 8);
    colors[i].blue = static_cast<png_byte>(palette[i]);
  }
  png_set_PLTE(w.png, w.info, colors, 256);
  png_write_info(w.png, w.info);
  return true;
}

bool writePngRows(PngWriter& w, const uint8_t* pixels, uint32_t pitch, uint32_t rows) {
  if (w.png == nullptr || rows > w.rowsLeft) return false;
  if (setjmp(png_jmpbuf(w.png))) {
    w.rowsLeft = UINT32_MAX;  // marks the picture as failed for closePngWriter
    return false;
  }
  for (uint32_t r = 0; r < rows; ++r) {
    png_write_row(w.png, const_cast<png_bytep>(pixels + static_cast<size_t>(r) * pitch));
  }
  w.rowsLeft -= rows;
  return true;
}

namespace {

bool endPicture(PngWriter& w) {
  if (w.rowsLeft != 0) return false;
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

bool closePngWriter(PngWriter& w) {
  if (w.png == nullptr) return false;
  bool ok = endPicture(w);
  png_destroy_write_struct(&w.png, &w.info);
  ok = ok && std::fflush(w.out) == 0 && std::ferror(w.out) == 0;
  w = PngWriter{};
  return ok;
}
