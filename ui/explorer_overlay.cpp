/*
 * Draws the overlay in layers, later ones covering earlier ones: the map with its path and mark,
 * the tinted box, then the text on its panel. The path and the mark belong to the map layer, so
 * they are left out when the map or the palette is null. Map pixels are written directly, with
 * their own bounds tests; the rest relies on the clipping of the canvas primitives.
 */
#include "ui/explorer_overlay.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

Point nearestPixel(const ScreenPoint& p) {
  return Point{static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
}

void drawMap(Canvas& canvas, const ExplorerOverlay& o) {
  const ParameterMap& map = *o.map;
  const ScreenBox& box = o.mapBox;
  // The smaller of box and map, so that neither is overrun.
  const uint32_t width = std::min(box.width, map.engine.width);
  const uint32_t height = std::min(box.height, map.engine.height);
  for (uint32_t j = 0; j < height; ++j) {
    const int32_t y = box.y + static_cast<int32_t>(j);
    if (y < 0 || y >= static_cast<int32_t>(canvas.height)) continue;
    // Rows start pitch bytes apart, not width.
    const uint8_t* row = map.indices.data() + static_cast<size_t>(j) * map.pitch;
    for (uint32_t i = 0; i < width; ++i) {
      const int32_t x = box.x + static_cast<int32_t>(i);
      if (x < 0 || x >= static_cast<int32_t>(canvas.width)) continue;
      // The palette needs an entry for each index the map holds, at most 256.
      canvas.pixels[static_cast<size_t>(y) * canvas.stride + x] = o.palette[row[i]];
    }
  }
  const bool whole = box.x == 0 && box.y == 0 && box.width == canvas.width && box.height == canvas.height;
  if (!whole) {
    // The frame lies one pixel outside the box, so it hides no map pixels.
    strokeRect(canvas, Rect{box.x - 1, box.y - 1, static_cast<int32_t>(box.width) + 2, static_cast<int32_t>(box.height) + 2},
               OverlayPathColor);
  }
  // The path, its pixels joined in order (neighbours that round to one pixel drawn once).
  std::vector<Point> points;
  points.reserve(o.path.size());
  for (const ScreenPoint& p : o.path) {
    const Point q = nearestPixel(p);
    if (points.empty() || q.x != points.back().x || q.y != points.back().y) points.push_back(q);
  }
  if (!points.empty()) drawPolyline(canvas, points.data(), points.size(), OverlayPathColor);
  if (o.markShown) {
    // A cross with a dark edge, seen on light and dark maps alike.
    const Point m = nearestPixel(o.mark);
    // The edge color goes first, or it would hide the mark. Its 3 x 3 squares reach one pixel past
    // the 11-pixel arms on each side.
    for (const auto& [color, thickness] : {std::pair{OverlayEdgeColor, 3}, std::pair{OverlayMarkColor, 1}}) {
      drawLine(canvas, Point{m.x - 5, m.y}, Point{m.x + 5, m.y}, color, thickness);
      drawLine(canvas, Point{m.x, m.y - 5}, Point{m.x, m.y + 5}, color, thickness);
    }
  }
}

void drawLines(Canvas& canvas, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  const int32_t scale = canvas.width >= 1600 ? 2 : 1;
  int32_t widest = 0;
  // Measured at the scale the text is drawn with, so the panel fits the widest line.
  for (const std::string& line : lines) widest = std::max(widest, textWidth(line, scale));
  const int32_t lineStep = lineHeight(scale);
  const int32_t m = OverlayTextMargin;
  blendRect(canvas, Rect{0, 0, widest + 2 * m, static_cast<int32_t>(lines.size()) * lineStep + 2 * m},
            OverlayPanelColor, OverlayPanelAlpha);
  int32_t y = m;
  for (const std::string& line : lines) {
    drawText(canvas, m, y, line, OverlayTextColor, scale);
    y += lineStep;
  }
}

}  // namespace

void drawExplorerOverlay(Canvas& canvas, const ExplorerOverlay& overlay) {
  if (overlay.map != nullptr && overlay.palette != nullptr) drawMap(canvas, overlay);
  if (overlay.boxShown) {
    const Rect r{overlay.box.x, overlay.box.y, static_cast<int32_t>(overlay.box.width),
                 static_cast<int32_t>(overlay.box.height)};
    // The tint, about 19% opaque, goes under the frame so that the frame keeps its full color.
    blendRect(canvas, r, OverlayBoxColor, 48);
    strokeRect(canvas, r, OverlayBoxColor);
  }
  drawLines(canvas, overlay.lines);
}
