#pragma once
// Run-length encoding of 8-bit bitmap rows (BI_RLE8).
#include <cstddef>
#include <cstdint>
#include <vector>

// Encodes `height` rows of `width` bytes (row r at pixels + r * pitch, row 0 the
// top of the picture) in the bottom-up row order of a bitmap file: encoded runs,
// absolute stretches of 3 or more bytes padded to a 16-bit boundary, an
// end-of-line after every row but the last, then end-of-bitmap.
std::vector<uint8_t> encodeRle8(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch);
