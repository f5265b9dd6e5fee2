// The canvas primitives clip at every edge: a guard band around the canvas
// stays untouched, and what is inside matches a per-pixel reference.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ui/canvas.h"

namespace {

constexpr uint32_t Guard = 0xA5A5A5u;
constexpr uint32_t Ground = 0x000000u;
constexpr uint32_t Ink = 0xFFFFFFu;
constexpr int Band = 40;

// A canvas inside a larger buffer: rows of the band above and below, columns
// of it left and right of every row.
struct GuardedCanvas {
  uint32_t width, height;
  std::vector<uint32_t> buffer;
  Canvas canvas;

  GuardedCanvas(uint32_t w, uint32_t h)
      : width(w), height(h), buffer(static_cast<size_t>(w + 2 * Band) * (h + 2 * Band), Guard) {
    const uint32_t stride = w + 2 * Band;
    canvas = Canvas{buffer.data() + Band * stride + Band, w, h, stride};
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) canvas.pixels[y * stride + x] = Ground;
    }
  }
  uint32_t at(int x, int y) const { return canvas.pixels[y * static_cast<int>(canvas.stride) + x]; }
  int guardBreaks() const {
    int broken = 0;
    const int stride = static_cast<int>(canvas.stride);
    for (int y = 0; y < static_cast<int>(height) + 2 * Band; ++y) {
      for (int x = 0; x < stride; ++x) {
        const bool inside = y >= Band && y < Band + static_cast<int>(height) && x >= Band &&
                            x < Band + static_cast<int>(width);
        if (!inside && buffer[y * stride + x] != Guard) ++broken;
      }
    }
    return broken;
  }
};

const Rect rectCases[] = {
    {-5, -5, 10, 10},        // top left corner
    {27, -3, 10, 8},         // top right corner
    {-4, 17, 9, 30},         // bottom left, past the bottom
    {25, 15, 100, 100},      // bottom right
    {-100, 5, 300, 3},       // across both sides
    {10, -100, 3, 300},      // across top and bottom
    {-1000, -1000, 2000, 2000},  // the whole canvas and more
    {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
    {INT32_MAX - 5, 3, INT32_MAX, 4},
    {3, 4, 0, 5},            // empty
    {3, 4, -5, 5},           // negative width
    {32, 0, 5, 5},           // just right of the canvas
    {0, 20, 5, 5},           // just below
    {-5, 0, 5, 5},           // just left
};

TEST(CanvasClipping, FillRectCoversExactlyTheInsidePart) {
  for (const Rect& r : rectCases) {
    GuardedCanvas g(32, 20);
    fillRect(g.canvas, r, Ink);
    EXPECT_EQ(g.guardBreaks(), 0) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 32; ++x) {
        ASSERT_EQ(g.at(x, y), rectContains(r, x, y) ? Ink : Ground) << r.x << "," << r.y << " at " << x << "," << y;
      }
    }
  }
}

TEST(CanvasClipping, StrokeAndBlendStayInside) {
  for (const Rect& r : rectCases) {
    for (int thickness : {1, 3, 50}) {
      GuardedCanvas g(32, 20);
      strokeRect(g.canvas, r, Ink, thickness);
      blendRect(g.canvas, r, Ink, 128);
      EXPECT_EQ(g.guardBreaks(), 0) << r.x << "," << r.y << " thickness " << thickness;
    }
  }
}

TEST(CanvasClipping, StrokeDrawsTheFrameOnly) {
  GuardedCanvas g(32, 20);
  strokeRect(g.canvas, Rect{2, 3, 10, 6}, Ink, 2);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool outer = rectContains(Rect{2, 3, 10, 6}, x, y);
      const bool inner = rectContains(Rect{4, 5, 6, 2}, x, y);
      ASSERT_EQ(g.at(x, y), outer && !inner ? Ink : Ground) << x << "," << y;
    }
  }
}

TEST(CanvasClipping, PixelsOutsideAreIgnored) {
  GuardedCanvas g(32, 20);
  const Point points[] = {{-1, 0}, {0, -1}, {32, 0}, {0, 20}, {31, 20}, {32, 19}, {INT32_MIN, INT32_MAX}, {-1, -1}};
  for (const Point& p : points) {
    putPixel(g.canvas, p.x, p.y, Ink);
    blendPixel(g.canvas, p.x, p.y, Ink, 255);
  }
  EXPECT_EQ(g.guardBreaks(), 0);
  putPixel(g.canvas, 31, 19, Ink);
  putPixel(g.canvas, 0, 0, Ink);
  EXPECT_EQ(g.at(31, 19), Ink);
  EXPECT_EQ(g.at(0, 0), Ink);
}

TEST(CanvasClipping, LinesThroughEveryEdgeStayInside) {
  const Point ends[][2] = {
      {{-50, 10}, {80, 10}},   {{16, -50}, {16, 70}},      {{-30, -30}, {60, 60}},    {{60, -30}, {-30, 60}},
      {{-10, 5}, {-1, 5}},     {{31, 19}, {40, 40}},       {{0, 0}, {0, 0}},          {{32, 20}, {32, 20}},
      {{INT32_MIN, 0}, {INT32_MAX, 19}}, {{-2000000000, -2000000000}, {2000000000, 2000000000}},
      {{5, INT32_MIN}, {6, INT32_MAX}},
  };
  for (const auto& e : ends) {
    for (int thickness : {1, 2, 5}) {
      GuardedCanvas g(32, 20);
      drawLine(g.canvas, e[0], e[1], Ink, thickness);
      EXPECT_EQ(g.guardBreaks(), 0) << e[0].x << "," << e[0].y << " to " << e[1].x << "," << e[1].y;
    }
  }
  GuardedCanvas g(32, 20);
  drawLine(g.canvas, Point{-50, 7}, Point{80, 7}, Ink);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(g.at(x, 7), Ink) << x;
  GuardedCanvas far(32, 20);
  drawLine(far.canvas, Point{INT32_MIN, 9}, Point{INT32_MAX, 9}, Ink);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(far.at(x, 9), Ink) << x;
}

TEST(CanvasClipping, PolylineJoinsItsPoints) {
  GuardedCanvas g(32, 20);
  const Point path[] = {{2, 2}, {10, 2}, {10, 12}, {-20, 12}};
  drawPolyline(g.canvas, path, 4, Ink);
  EXPECT_EQ(g.guardBreaks(), 0);
  for (int x = 2; x <= 10; ++x) EXPECT_EQ(g.at(x, 2), Ink);
  for (int y = 2; y <= 12; ++y) EXPECT_EQ(g.at(10, y), Ink);
  for (int x = 0; x <= 10; ++x) EXPECT_EQ(g.at(x, 12), Ink);
  EXPECT_EQ(g.at(5, 7), Ground);
}

TEST(CanvasClipping, TextAtEveryEdgeStaysInside) {
  const Point places[] = {{-7, 3}, {28, 3}, {3, -8}, {3, 15}, {-20, -20}, {30, 18}, {INT32_MIN, 0}, {INT32_MAX - 3, 0}};
  for (const Point& p : places) {
    for (int scale : {1, 3}) {
      GuardedCanvas g(32, 20);
      drawText(g.canvas, p.x, p.y, "Wg|@\nM_j", Ink, scale);
      EXPECT_EQ(g.guardBreaks(), 0) << p.x << "," << p.y << " scale " << scale;
    }
  }
}

TEST(CanvasBlend, EndsAndRounding) {
  struct Case {
    uint32_t under, over;
    uint8_t alpha;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x102030, 0xF0E0D0, 0, 0x102030},
      {0x102030, 0xF0E0D0, 255, 0xF0E0D0},
      {0x000000, 0xFFFFFF, 128, 0x808080},  // 127.999 rounds up
      {0x000000, 0xFFFFFF, 127, 0x7F7F7F},
      {0xFF0000, 0x0000FF, 51, 0xCC0033},
  };
  for (const Case& c : cases) EXPECT_EQ(blendColor(c.under, c.over, c.alpha), c.expected) << int(c.alpha);
}

std::string bitmapOf(char c) {
  const uint8_t* rows = glyphRows(c);
  return std::string(reinterpret_cast<const char*>(rows), FontGlyphRows);
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyph) {
  std::set<std::string> seen;
  for (int c = FontFirstChar; c <= FontLastChar; ++c) {
    const std::string bitmap = bitmapOf(static_cast<char>(c));
    const bool blank = bitmap == std::string(FontGlyphRows, '\0');
    EXPECT_EQ(blank, c == ' ') << "glyph of '" << static_cast<char>(c) << "'";
    EXPECT_TRUE(seen.insert(bitmap).second) << "glyph of '" << static_cast<char>(c) << "' repeats another";
    for (uint8_t row : bitmap) EXPECT_EQ(row >> FontGlyphColumns, 0) << static_cast<char>(c);
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(FontGlyphCount));
  EXPECT_EQ(bitmapOf('\x7f'), bitmapOf('?'));
  EXPECT_EQ(bitmapOf('\t'), bitmapOf('?'));
}

TEST(Font, DrawnGlyphMatchesItsBitmapAtEveryScale) {
  for (int scale : {1, 2, 3}) {
    GuardedCanvas g(FontCellWidth * 3 * 2, FontCellHeight * 3);
    const int32_t end = drawText(g.canvas, 0, 0, "Rg", Ink, scale);
    EXPECT_EQ(end, 2 * FontCellWidth * scale);
    const uint8_t* rows = glyphRows('g');
    for (int y = 0; y < FontCellHeight * scale; ++y) {
      for (int x = 0; x < FontCellWidth * scale; ++x) {
        const int gr = y / scale - FontGlyphTop, gc = x / scale;
        const bool ink = gr >= 0 && gr < FontGlyphRows && gc < FontGlyphColumns &&
                         (rows[gr] >> (FontGlyphColumns - 1 - gc) & 1);
        ASSERT_EQ(g.at(FontCellWidth * scale + x, y), ink ? Ink : Ground) << "scale " << scale << " " << x << "," << y;
      }
    }
  }
}

TEST(Font, Measures) {
  EXPECT_EQ(textWidth(""), 0);
  EXPECT_EQ(textWidth("abc"), 3 * FontCellWidth);
  EXPECT_EQ(textWidth("abc\nlonger\nx", 2), 6 * FontCellWidth * 2);
  EXPECT_EQ(textHeight("a\nb", 3), 2 * FontCellHeight * 3);
  EXPECT_EQ(textHeight(""), 0);
  EXPECT_EQ(lineHeight(2), 2 * FontCellHeight);
}

}  // namespace
