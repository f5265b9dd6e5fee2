#pragma once
// 256-color bitmap files with RLE8-compressed pixels.
#include <cstdint>
#include <vector>

constexpr uint32_t BitmapHeadersSize = 14 + 40 + 256 * 4;

// A whole .bmp file: file header, info header (BI_RLE8, 256 colors used), the
// color table (0x00RRGGBB, i.e. blue, green, red, 0 in the file) and the
// encoded pixels. Row 0 of `pixels` is the top of the picture.
std::vector<uint8_t> rle8BitmapFile(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch,
                                    const uint32_t colors[256]);
