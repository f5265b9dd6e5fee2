#include "x11/pixel_formats.h"

#include <bit>
#include <cstring>

namespace {

bool isContiguous(uint32_t mask) {
  if (mask == 0) return false;
  const uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

// An 8-bit channel scaled to the width of `mask` and moved into it.
uint32_t channelBits(uint32_t value8, uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const uint64_t top = (mask >> shift);
  const uint64_t scaled = (value8 * top + 127) / 255;
  return static_cast<uint32_t>(scaled << shift);
}

}  // namespace

bool pixelFormatFor(int visualClass, int depth, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                    int bitsPerPixel, bool mostSignificantFirst, PixelFormat& format, std::string& why) {
  if (visualClass != TrueColorClass || (depth != 24 && depth != 32)) {
    why = "its visual is not 24- or 32-bit TrueColor (depth " + std::to_string(depth) + ", class " +
          std::to_string(visualClass) + ")";
    return false;
  }
  if (!isContiguous(redMask) || !isContiguous(greenMask) || !isContiguous(blueMask) ||
      ((redMask & greenMask) | (redMask & blueMask) | (greenMask & blueMask)) != 0) {
    why = "its visual's color masks are not three separate runs of bits";
    return false;
  }
  if (bitsPerPixel != 24 && bitsPerPixel != 32) {
    why = "its images have " + std::to_string(bitsPerPixel) + " bits a pixel, not 24 or 32";
    return false;
  }
  const uint32_t depthBits = depth == 32 ? 0xFFFFFFFFu : 0x00FFFFFFu;
  if (((redMask | greenMask | blueMask) & ~depthBits) != 0 || (bitsPerPixel == 24 && depth == 32)) {
    why = "its visual's masks do not fit its depth";
    return false;
  }
  format.redMask = redMask;
  format.greenMask = greenMask;
  format.blueMask = blueMask;
  format.opaqueBits = depth == 32 ? ~(redMask | greenMask | blueMask) : 0;
  format.bytesPerPixel = static_cast<uint32_t>(bitsPerPixel / 8);
  format.mostSignificantFirst = mostSignificantFirst;
  return true;
}

uint32_t pixelValue(const PixelFormat& f, uint32_t rgb) {
  return channelBits((rgb >> 16) & 0xFF, f.redMask) | channelBits((rgb >> 8) & 0xFF, f.greenMask) |
         channelBits(rgb & 0xFF, f.blueMask) | f.opaqueBits;
}

void buildPixelTable(const PixelFormat& f, const uint32_t palette[256], uint32_t pixels[256]) {
  for (int k = 0; k < 256; ++k) pixels[k] = pixelValue(f, palette[k]);
}

namespace {

void storePixel(const PixelFormat& f, uint32_t p, uint8_t* at) {
  const uint32_t n = f.bytesPerPixel;
  for (uint32_t b = 0; b < n; ++b) {
    const uint32_t shift = f.mostSignificantFirst ? 8 * (n - 1 - b) : 8 * b;
    at[b] = static_cast<uint8_t>(p >> shift);
  }
}

bool hostWords(const PixelFormat& f) {
  constexpr bool hostIsLittle = std::endian::native == std::endian::little;
  return f.bytesPerPixel == 4 && f.mostSignificantFirst != hostIsLittle;
}

}  // namespace

void convertRow(const PixelFormat& f, const uint32_t pixels[256], const uint8_t* indices, uint32_t width,
                uint8_t* out) {
  if (hostWords(f)) {
    // The common case: whole words in the host's own order.
    for (uint32_t x = 0; x < width; ++x) std::memcpy(out + 4 * x, &pixels[indices[x]], 4);
    return;
  }
  for (uint32_t x = 0; x < width; ++x) storePixel(f, pixels[indices[x]], out + static_cast<size_t>(f.bytesPerPixel) * x);
}

void convertRgbRow(const PixelFormat& f, const uint32_t* rgb, uint32_t width, uint8_t* out) {
  if (hostWords(f) && f.redMask == 0xFF0000 && f.greenMask == 0xFF00 && f.blueMask == 0xFF) {
    // The common case: the canvas's own words, with the alpha bits of a depth-32 visual.
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t p = (rgb[x] & 0xFFFFFF) | f.opaqueBits;
      std::memcpy(out + 4 * x, &p, 4);
    }
    return;
  }
  for (uint32_t x = 0; x < width; ++x) storePixel(f, pixelValue(f, rgb[x]), out + static_cast<size_t>(f.bytesPerPixel) * x);
}
