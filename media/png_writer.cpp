#include "media/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <utility>

// libpng reports its errors by jumping back to the setjmp of the call that
// failed; every call below that reaches libpng sets one.

namespace {

PngWriter& writerOf(png_structp png) { return *static_cast<PngWriter*>(png_get_error_ptr(png)); }

// The first cause is the one to report: a failed write calls png_error after it.
void keepFailure(PngWriter& w, const char* why) {
  if (w.failure.empty()) w.failure = why;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  keepFailure(writerOf(png), message);
  png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message) { writerOf(png).warning = message; }

// Our own writes, so that the cause of a failed one (a full disk, a closed pipe) is kept.
void writeBytes(png_structp png, png_bytep bytes, size_t size) {
  PngWriter& w = writerOf(png);
  if (std::fwrite(bytes, 1, size, w.out) != size) {
    keepFailure(w, std::strerror(errno != 0 ? errno : EIO));
    png_error(png, "write failed");
  }
}

void flushBytes(png_structp png) {
  PngWriter& w = writerOf(png);
  if (std::fflush(w.out) != 0) {
    keepFailure(w, std::strerror(errno));
    png_error(png, "flush failed");
  }
}

// Back to a closed writer; the messages stay for the caller.
void releaseKeepingMessages(PngWriter& w) {
  png_destroy_write_struct(&w.png, &w.info);
  std::string failure = std::move(w.failure);
  std::string warning = std::move(w.warning);
  w = PngWriter{};
  w.failure = std::move(failure);
  w.warning = std::move(warning);
}

}  // namespace

bool openPngWriter(PngWriter& w, std::FILE* out, uint32_t width, uint32_t height, const uint32_t* palette) {
  w = PngWriter{};
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, onError, onWarning);
  if (w.png == nullptr) {
    w.failure = "libpng cannot start a picture";
    return false;
  }
  w.info = png_create_info_struct(w.png);
  if (w.info == nullptr || setjmp(png_jmpbuf(w.png))) {
    keepFailure(w, "out of memory");
    releaseKeepingMessages(w);
    return false;
  }
  w.out = out;
  w.width = width;
  w.rowsLeft = height;
  png_set_write_fn(w.png, &w, writeBytes, flushBytes);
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
  if (w.rowsLeft != 0) {
    keepFailure(w, "the picture is missing rows");
    return false;
  }
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

bool closePngWriter(PngWriter& w) {
  if (w.png == nullptr) return false;
  bool ok = endPicture(w);
  if (ok && std::fflush(w.out) != 0) {
    keepFailure(w, std::strerror(errno));
    ok = false;
  }
  if (ok && std::ferror(w.out)) {
    keepFailure(w, std::strerror(EIO));
    ok = false;
  }
  releaseKeepingMessages(w);
  return ok;
}
