#pragma once
// An 8-bit palette PNG of a frame, written a band of rows at a time, so a
// frame of any size needs no more memory than one band.
//
// libpng's messages are kept in the writer, never printed: the caller reports
// a failure in its own words, with `failure` as the cause.
#include <cstdint>
#include <cstdio>
#include <string>

struct png_struct_def;
struct png_info_def;

struct PngWriter {
  png_struct_def* png = nullptr;
  png_info_def* info = nullptr;
  std::FILE* out = nullptr;
  uint32_t width = 0;
  uint32_t rowsLeft = 0;
  std::string failure;  // why writing failed: the file's error or libpng's message, one line
  std::string warning;  // libpng's last warning
};

// Starts a width x height picture on `out` (which stays the caller's);
// palette: 256 colors 0x00RRGGBB. False when libpng refuses.
bool openPngWriter(PngWriter& w, std::FILE* out, uint32_t width, uint32_t height, const uint32_t* palette);

// The next `rows` rows, `pitch` bytes apart; the first `width` bytes of each are shown.
bool writePngRows(PngWriter& w, const uint8_t* pixels, uint32_t pitch, uint32_t rows);

// Ends the picture once every row is written, flushes `out` and releases
// libpng; false when writing failed, with the cause still in `failure`.
// Called once after a successful open, whatever happened since.
bool closePngWriter(PngWriter& w);
