#include "tools/bitmaps/bmp_file.h"

#include "tools/bitmaps/byte_output.h"
#include "tools/bitmaps/rle8.h"

namespace {

constexpr uint32_t CompressionRle8 = 1;

}  // namespace

std::vector<uint8_t> rle8BitmapFile(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch,
                                    const uint32_t colors[256]) {
  const std::vector<uint8_t> encoded = encodeRle8(pixels, width, height, pitch);
  std::vector<uint8_t> out;
  out.reserve(BitmapHeadersSize + encoded.size());

  out.push_back('B');
  out.push_back('M');
  appendU32(out, static_cast<uint32_t>(BitmapHeadersSize + encoded.size()));
  appendU32(out, 0);  // two reserved u16
  appendU32(out, BitmapHeadersSize);

  appendU32(out, 40);
  appendU32(out, width);
  appendU32(out, height);  // positive: bottom-up
  appendU16(out, 1);
  appendU16(out, 8);
  appendU32(out, CompressionRle8);
  appendU32(out, static_cast<uint32_t>(encoded.size()));
  appendU32(out, 0);
  appendU32(out, 0);
  appendU32(out, 256);
  appendU32(out, 0);

  for (int k = 0; k < 256; ++k) appendU32(out, colors[k] & 0x00FFFFFF);
  out.insert(out.end(), encoded.begin(), encoded.end());
  return out;
}
