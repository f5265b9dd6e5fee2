#include "tools/bitmaps/ico_file.h"

#include "tools/bitmaps/byte_output.h"

namespace {

constexpr uint32_t DirectoryEntrySize = 16;

uint32_t maskRowBytes(uint32_t size) { return ((size + 31) / 32) * 4; }

// BITMAPINFOHEADER of double height, the colors bottom-up, then the AND mask
// (1: transparent), whose rows are padded to 32 bits.
std::vector<uint8_t> iconImageBytes(const IconImage& image) {
  const uint32_t n = image.size;
  std::vector<uint8_t> out;
  appendU32(out, 40);
  appendU32(out, n);
  appendU32(out, 2 * n);
  appendU16(out, 1);
  appendU16(out, 32);
  appendU32(out, 0);
  appendU32(out, n * n * 4 + maskRowBytes(n) * n);
  for (int i = 0; i < 4; ++i) appendU32(out, 0);
  for (uint32_t stored = 0; stored < n; ++stored)
    for (uint32_t x = 0; x < n; ++x) appendU32(out, image.pixels[(n - 1 - stored) * n + x]);
  for (uint32_t stored = 0; stored < n; ++stored) {
    std::vector<uint8_t> row(maskRowBytes(n), 0);
    for (uint32_t x = 0; x < n; ++x)
      if ((image.pixels[(n - 1 - stored) * n + x] >> 24) == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> iconFile(const std::vector<IconImage>& images) {
  std::vector<std::vector<uint8_t>> bodies;
  for (const IconImage& image : images) bodies.push_back(iconImageBytes(image));

  std::vector<uint8_t> out;
  appendU16(out, 0);
  appendU16(out, 1);  // icon
  appendU16(out, static_cast<uint16_t>(images.size()));
  uint32_t offset = 6 + DirectoryEntrySize * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const uint32_t n = images[i].size;
    out.push_back(static_cast<uint8_t>(n == 256 ? 0 : n));
    out.push_back(static_cast<uint8_t>(n == 256 ? 0 : n));
    out.push_back(0);  // no palette
    out.push_back(0);
    appendU16(out, 1);
    appendU16(out, 32);
    appendU32(out, static_cast<uint32_t>(bodies[i].size()));
    appendU32(out, offset);
    offset += static_cast<uint32_t>(bodies[i].size());
  }
  for (const auto& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}
