/*
 * Draws rectangles, lines and bitmap text into a pixel buffer that the caller provides.
 * Coordinates are signed and may lie outside the canvas: shapes are cut to it, not refused. Filled
 * shapes, thick lines and text go through fillRect and so through clipRect, while single pixels
 * have their own bounds check. Rectangles leave out their right and bottom edges. Plain drawing
 * overwrites pixels; the blend functions mix with what is already there.
 */
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// r cut to the canvas; empty when nothing is left. 64-bit sums: no overflow
// for any int32 rectangle.
bool clipRect(const Canvas& canvas, const Rect& r, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
  if (r.w <= 0 || r.h <= 0 || canvas.pixels == nullptr) return false;
  // On a canvas 100 wide, x = -5 with w = 20 gives columns 0 up to but not including 15.
  const int64_t left = std::max<int64_t>(r.x, 0);
  const int64_t top = std::max<int64_t>(r.y, 0);
  const int64_t right = std::min<int64_t>(int64_t{r.x} + r.w, canvas.width);
  const int64_t bottom = std::min<int64_t>(int64_t{r.y} + r.h, canvas.height);
  // The four results are not set on this path, so callers must return on false.
  if (left >= right || top >= bottom) return false;
  x0 = static_cast<int32_t>(left);
  y0 = static_cast<int32_t>(top);
  x1 = static_cast<int32_t>(right);
  y1 = static_cast<int32_t>(bottom);
  return true;
}

// The stride counts pixels, not bytes. The row must already be known to lie on the canvas.
uint32_t* row(Canvas& canvas, int32_t y) { return canvas.pixels + static_cast<size_t>(y) * canvas.stride; }

// Cuts the segment to the box [lo, hi] in both axes (Liang-Barsky); false when
// none of it is inside. Only for ends far outside the canvas, where stepping
// from the real end would take too long.
bool clipSegment(double& x0, double& y0, double& x1, double& y1, double loX, double loY, double hiX, double hiY) {
  // Positions along the segment run from 0 at the first end to 1 at the second; t0 and t1 bound
  // the part still inside.
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - loX, hiX - x0, y0 - loY, hiY - y0};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge: it is wholly outside, or the edge does not limit it.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // Negative p means the segment enters across this edge, positive that it leaves. For x from
    // -10 to 30 and a box from 0 to 20, it enters at 0.25 and leaves at 0.75.
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  // Both new ends are worked out from the old x0 and y0 before either is overwritten.
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  const double bx = x0 + t1 * dx, by = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  x1 = bx;
  y1 = by;
  return true;
}

}  // namespace

// With x = 10 and w = 5 the columns 10 to 14 are inside. A zero or negative size contains nothing,
// and the 64-bit sums cannot overflow.
bool rectContains(const Rect& r, int32_t x, int32_t y) {
  return x >= r.x && y >= r.y && int64_t{x} < int64_t{r.x} + r.w && int64_t{y} < int64_t{r.y} + r.h;
}

void putPixel(Canvas& canvas, int32_t x, int32_t y, uint32_t color) {
  // Negative values are ruled out first, so the unsigned casts below keep the value.
  if (canvas.pixels == nullptr || x < 0 || y < 0) return;
  if (static_cast<uint32_t>(x) >= canvas.width || static_cast<uint32_t>(y) >= canvas.height) return;
  row(canvas, y)[x] = color;
}

void fillRect(Canvas& canvas, const Rect& r, uint32_t color) {
  int32_t x0, y0, x1, y1;
  if (!clipRect(canvas, r, x0, y0, x1, y1)) return;
  for (int32_t y = y0; y < y1; ++y) std::fill(row(canvas, y) + x0, row(canvas, y) + x1, color);
}

void strokeRect(Canvas& canvas, const Rect& r, uint32_t color, int32_t thickness) {
  if (r.w <= 0 || r.h <= 0 || thickness <= 0) return;
  // Keeps each band within the rectangle while a large thickness still fills it: 10 by 6 with
  // thickness 50 gives 4, so the top and bottom bands cover rows 0-3 and 2-5.
  const int32_t t = static_cast<int32_t>(std::min<int64_t>(thickness, std::min(r.w, r.h) / 2 + 1));
  fillRect(canvas, Rect{r.x, r.y, r.w, t}, color);
  fillRect(canvas, Rect{r.x, static_cast<int32_t>(int64_t{r.y} + r.h - t), r.w, t}, color);
  fillRect(canvas, Rect{r.x, r.y, t, r.h}, color);
  fillRect(canvas, Rect{static_cast<int32_t>(int64_t{r.x} + r.w - t), r.y, t, r.h}, color);
}

void drawLine(Canvas& canvas, Point from, Point to, uint32_t color, int32_t thickness) {
  if (canvas.pixels == nullptr) return;
  const int32_t t = std::max(thickness, 1);
  // For t = 4 this is 1, so the square reaches one pixel left and above and two right and below.
  const int32_t before = (t - 1) / 2;  // the square's reach left of and above the point
  // The cutting box is wider than the canvas by more than the square's reach, so a cut end does
  // not show as a missing piece at the border.
  const double margin = t + 2.0;
  double x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
  // Near the canvas the line steps from its real ends, so the pixels it shows
  // do not depend on the clipping; only far ends are cut first.
  constexpr double Near = 1 << 16;
  const double hiX = canvas.width + Near, hiY = canvas.height + Near;
  if ((std::fabs(x0) > hiX || std::fabs(y0) > hiY || std::fabs(x1) > hiX || std::fabs(y1) > hiY) &&
      !clipSegment(x0, y0, x1, y1, -margin, -margin, canvas.width + margin, canvas.height + margin)) {
    return;
  }
  int64_t ax = std::llround(x0), ay = std::llround(y0);
  const int64_t bx = std::llround(x1), by = std::llround(y1);
  // dy is kept negative, so one error term serves both axes. From (0,0) to (4,2) it starts at 4 -
  // 2 = 2, and the line visits (0,0), (1,1), (2,1), (3,2), (4,2).
  const int64_t dx = std::llabs(bx - ax), dy = -std::llabs(by - ay);
  const int64_t sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  int64_t err = dx + dy;
  for (;;) {
    if (t == 1) {
      putPixel(canvas, static_cast<int32_t>(ax), static_cast<int32_t>(ay), color);
    } else {
      fillRect(canvas, Rect{static_cast<int32_t>(ax - before), static_cast<int32_t>(ay - before), t, t}, color);
    }
    // Tested after drawing, so both ends are drawn and a line of no length still leaves a dot.
    if (ax == bx && ay == by) break;
    // Taken once before the error changes. Both tests may pass in one round, which makes a
    // diagonal step.
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += sx;
    }
    if (e2 <= dx) {
      err += dx;
      ay += sy;
    }
  }
}

void drawPolyline(Canvas& canvas, const Point* points, size_t count, uint32_t color, int32_t thickness) {
  if (count == 0) return;
  // A single point has no segment for the loop below, so it is drawn as a line to itself.
  if (count == 1) drawLine(canvas, points[0], points[0], color, thickness);
  for (size_t i = 1; i < count; ++i) drawLine(canvas, points[i - 1], points[i], color, thickness);
}

uint32_t blendColor(uint32_t under, uint32_t over, uint8_t alpha) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
    // Adding 127 rounds to the nearest value: 200 over 100 at alpha 128 gives 38427 / 255 = 150.
    // Alpha 0 returns the lower color exactly and 255 the upper. The top byte of the result is
    // zero.
    out |= ((o * alpha + u * (255u - alpha) + 127u) / 255u) << shift;
  }
  return out;
}

void blendPixel(Canvas& canvas, int32_t x, int32_t y, uint32_t color, uint8_t alpha) {
  if (canvas.pixels == nullptr || x < 0 || y < 0) return;
  if (static_cast<uint32_t>(x) >= canvas.width || static_cast<uint32_t>(y) >= canvas.height) return;
  uint32_t& p = row(canvas, y)[x];
  p = blendColor(p, color, alpha);
}

void blendRect(Canvas& canvas, const Rect& r, uint32_t color, uint8_t alpha) {
  int32_t x0, y0, x1, y1;
  if (!clipRect(canvas, r, x0, y0, x1, y1)) return;
  for (int32_t y = y0; y < y1; ++y) {
    uint32_t* line = row(canvas, y);
    for (int32_t x = x0; x < x1; ++x) line[x] = blendColor(line[x], color, alpha);
  }
}

// Returns the pen's x after the last character, on the last line, so a caller can go on writing
// from there. y is the top of the first line's cells.
int32_t drawText(Canvas& canvas, int32_t x, int32_t y, std::string_view text, uint32_t color, int32_t scale) {
  const int32_t s = std::max(scale, 1);
  int64_t penX = x, penY = y;
  for (const char c : text) {
    if (c == '\n') {
      penX = x;
      penY += int64_t{FontCellHeight} * s;
      continue;
    }
    const uint8_t* rows = glyphRows(c);
    const int64_t cellRight = penX + int64_t{FontCellWidth} * s;
    // Cells wholly outside are skipped; the rest clip pixel by pixel.
    const bool visible = cellRight > 0 && penX < canvas.width && penY + int64_t{FontCellHeight} * s > 0 &&
                         penY < canvas.height;
    // Visibility is part of the loop condition so that a skipped character still moves the pen.
    for (int r = 0; visible && r < FontGlyphRows; ++r) {
      for (int col = 0; col < FontGlyphColumns; ++col) {
        // The leftmost column is the highest of the glyph's FontGlyphColumns bits.
        if (!(rows[r] & (1u << (FontGlyphColumns - 1 - col)))) continue;
        fillRect(canvas,
                 Rect{static_cast<int32_t>(penX + int64_t{col} * s),
                      static_cast<int32_t>(penY + int64_t{FontGlyphTop + r} * s), s, s},
                 color);
      }
    }
    penX = cellRight;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(penX, INT32_MIN, INT32_MAX));
}

// Measures the longest line: "ab\ncde" is three cells wide. It counts each char as one cell, as
// drawText does.
int32_t textWidth(std::string_view text, int32_t scale) {
  const int32_t s = std::max(scale, 1);
  int64_t widest = 0, line = 0;
  for (const char c : text) {
    line = c == '\n' ? 0 : line + 1;
    widest = std::max(widest, line);
  }
  return static_cast<int32_t>(std::min<int64_t>(widest * FontCellWidth * s, INT32_MAX));
}

int32_t textHeight(std::string_view text, int32_t scale) {
  if (text.empty()) return 0;
  int64_t lines = 1;
  // Each newline starts a line, even at the end of the text, so "a\n" is two lines high.
  for (const char c : text) lines += c == '\n';
  return static_cast<int32_t>(std::min<int64_t>(lines * FontCellHeight * std::max(scale, 1), INT32_MAX));
}
