#include "tools/bitmaps/rle8.h"

namespace {

constexpr uint32_t MaxCount = 255;

uint32_t runLength(const uint8_t* row, uint32_t from, uint32_t width) {
  uint32_t end = from + 1;
  while (end < width && end - from < MaxCount && row[end] == row[from]) ++end;
  return end - from;
}

bool runOfThreeAt(const uint8_t* row, uint32_t at, uint32_t width) {
  return at + 2 < width && row[at] == row[at + 1] && row[at] == row[at + 2];
}

// Bytes from `from` up to the next run of three equal bytes, at most 255.
uint32_t literalLength(const uint8_t* row, uint32_t from, uint32_t width) {
  uint32_t end = from;
  while (end < width && end - from < MaxCount && !runOfThreeAt(row, end, width)) ++end;
  return end - from;
}

void encodeRow(const uint8_t* row, uint32_t width, std::vector<uint8_t>& out) {
  uint32_t at = 0;
  while (at < width) {
    const uint32_t run = runLength(row, at, width);
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(row[at]);
      at += run;
      continue;
    }
    const uint32_t literal = literalLength(row, at, width);
    if (literal < 3) {
      // Absolute mode needs 3 bytes or more: 0,1 and 0,2 are escapes.
      for (uint32_t k = 0; k < literal; ++k) {
        out.push_back(1);
        out.push_back(row[at + k]);
      }
    } else {
      out.push_back(0);
      out.push_back(static_cast<uint8_t>(literal));
      out.insert(out.end(), row + at, row + at + literal);
      if (literal % 2) out.push_back(0);
    }
    at += literal;
  }
}

}  // namespace

std::vector<uint8_t> encodeRle8(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch) {
  std::vector<uint8_t> out;
  for (uint32_t stored = 0; stored < height; ++stored) {
    const uint8_t* row = pixels + static_cast<size_t>(height - 1 - stored) * pitch;
    encodeRow(row, width, out);
    if (stored + 1 < height) {
      out.push_back(0);
      out.push_back(0);
    }
  }
  out.push_back(0);
  out.push_back(1);
  return out;
}
