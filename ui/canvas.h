#pragma once
// A 32-bit pixel canvas (0x00RRGGBB, rows of `stride` pixels, row 0 first)
// and the primitives the settings window and the overlays draw with. Every
// primitive clips to the canvas: nothing is written outside width x height,
// whatever the coordinates. Platform-free: a host copies the pixels to its
// window.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/font.h"

struct Canvas {
  uint32_t* pixels;
  uint32_t width, height;
  uint32_t stride;  // pixels from one row to the next, at least width
};

struct Point {
  int32_t x, y;
};

struct Rect {
  int32_t x, y, w, h;  // w or h of 0 or less: empty
};

bool rectContains(const Rect& r, int32_t x, int32_t y);

void putPixel(Canvas& canvas, int32_t x, int32_t y, uint32_t color);
void fillRect(Canvas& canvas, const Rect& r, uint32_t color);
// The frame inside r, `thickness` pixels wide.
void strokeRect(Canvas& canvas, const Rect& r, uint32_t color, int32_t thickness = 1);
// From (x0, y0) to (x1, y1), both ends drawn; a thickness of t draws a t x t
// square centred on each point of the line.
void drawLine(Canvas& canvas, Point from, Point to, uint32_t color, int32_t thickness = 1);
// Consecutive points joined; one point is a dot.
void drawPolyline(Canvas& canvas, const Point* points, size_t count, uint32_t color, int32_t thickness = 1);

// `color` laid over the pixel with opacity alpha/255 (0: unchanged, 255: color),
// each channel rounded to nearest.
uint32_t blendColor(uint32_t under, uint32_t over, uint8_t alpha);
void blendPixel(Canvas& canvas, int32_t x, int32_t y, uint32_t color, uint8_t alpha);
void blendRect(Canvas& canvas, const Rect& r, uint32_t color, uint8_t alpha);

// Text in the built-in font, each font pixel a scale x scale block (scale < 1
// counts as 1). (x, y) is the top left of the first cell; '\n' starts a new
// line under the first. Returns the x after the last character of the last line.
int32_t drawText(Canvas& canvas, int32_t x, int32_t y, std::string_view text, uint32_t color, int32_t scale = 1);
// The width of the widest line and the height of all lines, in pixels.
int32_t textWidth(std::string_view text, int32_t scale = 1);
int32_t textHeight(std::string_view text, int32_t scale = 1);
inline int32_t lineHeight(int32_t scale = 1) { return FontCellHeight * (scale < 1 ? 1 : scale); }
