#include "media/png_bytes.h"

#include <cstdio>
#include <cstdlib>

#include "media/png_writer.h"

bool encodePngBytes(std::vector<uint8_t>& bytes, const uint8_t* pixels, uint32_t width, uint32_t height,
                    uint32_t pitch, bool bottomUp, const uint32_t* palette) {
  bytes.clear();
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = ::open_memstream(&buffer, &size);
  if (out == nullptr) return false;
  PngWriter png;
  bool ok = openPngWriter(png, out, width, height, palette);
  if (ok) {
    for (uint32_t r = 0; r < height && ok; ++r) {
      const uint32_t stored = bottomUp ? height - 1 - r : r;
      ok = writePngRows(png, pixels + static_cast<size_t>(stored) * pitch, pitch, 1);
    }
    ok = closePngWriter(png) && ok;
  }
  // The buffer and its size are final once the stream is closed.
  ok = std::fclose(out) == 0 && ok;
  if (ok) bytes.assign(reinterpret_cast<const uint8_t*>(buffer), reinterpret_cast<const uint8_t*>(buffer) + size);
  std::free(buffer);
  return ok;
}
