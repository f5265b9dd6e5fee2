#pragma once
// How a 0x00RRGGBB color becomes a pixel of a TrueColor visual, and how a row
// of palette indices becomes a row of an X image. Free of Xlib: the window
// code hands over the visual's class, depth and masks and the image layout.
#include <cstdint>
#include <string>

struct PixelFormat {
  uint32_t redMask, greenMask, blueMask;
  uint32_t opaqueBits;     // set in every pixel: the alpha bits of a depth-32 visual
  uint32_t bytesPerPixel;  // 3 or 4
  bool mostSignificantFirst;  // the image's byte order (MSBFirst)
};

// The visual's classes as X numbers them (X.h: TrueColor is 4).
constexpr int TrueColorClass = 4;

// The format of a visual: TrueColor of depth 24 or 32, contiguous masks, shown
// through images of 24 or 32 bits a pixel. False with the reason otherwise.
bool pixelFormatFor(int visualClass, int depth, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                    int bitsPerPixel, bool mostSignificantFirst, PixelFormat& format, std::string& why);

// The pixel value of a 0x00RRGGBB color: each channel scaled to its mask.
uint32_t pixelValue(const PixelFormat& format, uint32_t rgb);

// pixels[k] = pixelValue(palette[k]) for the 256 entries.
void buildPixelTable(const PixelFormat& format, const uint32_t palette[256], uint32_t pixels[256]);

// `width` indices through the table into `out`, bytesPerPixel bytes a pixel
// in the image's byte order.
void convertRow(const PixelFormat& format, const uint32_t pixels[256], const uint8_t* indices, uint32_t width,
                uint8_t* out);

// `width` 0x00RRGGBB colors (a canvas row) into `out`, as convertRow writes
// pixels.
void convertRgbRow(const PixelFormat& format, const uint32_t* rgb, uint32_t width, uint8_t* out);
