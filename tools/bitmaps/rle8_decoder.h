#pragma once
// A strict RLE8 decoder for the tests: fails on anything the encoder must not
// produce (deltas, short absolute runs, odd padding, rows too long or short).
#include <cstdint>
#include <string>
#include <vector>

struct DecodedBitmap {
  bool ok;
  std::string error;
  std::vector<uint8_t> pixels;  // width x height, row 0 at the top
};

inline DecodedBitmap decodeRle8(const std::vector<uint8_t>& data, uint32_t width, uint32_t height) {
  DecodedBitmap out{false, "", std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  auto fail = [&out](const std::string& why) {
    out.error = why;
    return out;
  };
  std::vector<uint8_t> row;
  uint32_t stored = 0;  // rows finished, bottom first
  size_t at = 0;
  auto finishRow = [&]() {
    if (row.size() != width) return false;
    std::copy(row.begin(), row.end(), out.pixels.begin() + static_cast<size_t>(height - 1 - stored) * width);
    ++stored;
    row.clear();
    return true;
  };
  while (at + 2 <= data.size()) {
    const uint8_t first = data[at], second = data[at + 1];
    at += 2;
    if (first > 0) {
      row.insert(row.end(), first, second);
      if (row.size() > width) return fail("row longer than the width");
      continue;
    }
    if (second == 0) {
      if (!finishRow()) return fail("end of line at column " + std::to_string(row.size()));
      if (stored >= height) return fail("end of line after the last row");
      continue;
    }
    if (second == 1) {
      if (!finishRow()) return fail("end of bitmap at column " + std::to_string(row.size()));
      if (stored != height) return fail("end of bitmap after " + std::to_string(stored) + " rows");
      if (at != data.size()) return fail("bytes after the end of bitmap");
      out.ok = true;
      return out;
    }
    if (second == 2) return fail("delta escape");
    if (at + second > data.size()) return fail("absolute run past the data");
    row.insert(row.end(), data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(at + second));
    at += second;
    if (second % 2) {
      if (at >= data.size() || data[at] != 0) return fail("absolute run not padded with a zero");
      ++at;
    }
    if (row.size() > width) return fail("row longer than the width");
  }
  return fail("no end of bitmap");
}
