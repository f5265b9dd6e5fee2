#include "gradient/colors_editor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// 0.002 as the single-precision constant that maps pointer x to a position.
constexpr double PositionPerPixel = static_cast<double>(0.002f);
constexpr int PreviewLeft = 5;
constexpr int StripTop = 85;

}  // namespace

bool containsPoint(const MarkerRect& r, int x, int y) {
  return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

float positionFromX(uint16_t x) {
  const double p = (static_cast<int>(x) - PreviewLeft) * PositionPerPixel;
  if (p < 0.0) return 0.0f;
  if (p > 1.0) return 1.0f;
  return static_cast<float>(p);
}

void placeMarker(ColorsEditor& e, int i) {
  double offset = 500.0 * static_cast<double>(e.gradient.stops[i].position);
  // Positions are kept in [0, 1]; the bound keeps a stray one inside the strip.
  if (!(offset >= 0.0)) offset = 0.0;
  if (offset > 500.0) offset = 500.0;
  const int32_t left = static_cast<int32_t>(offset);
  e.markerRects[i] = MarkerRect{left, StripTop, left + 10, StripTop + StripHeight};
}

void drawMarker(ColorsEditor& e, int i, uint32_t outline) {
  if (e.stripPixels == nullptr) return;
  const MarkerRect r = e.markerRects[i];
  const uint32_t field = e.gradient.stops[i].color;
  const int firstRow = r.top - StripTop;
  const int lastRow = r.bottom - StripTop - 1;
  for (int row = std::max(firstRow, 0); row <= std::min(lastRow, StripHeight - 1); ++row) {
    uint32_t* line = e.stripPixels + row * StripWidth;
    const bool edgeRow = row == firstRow || row == lastRow;
    for (int column = std::max(r.left, 0); column <= std::min(r.right - 1, StripWidth - 1); ++column) {
      const bool edge = edgeRow || column == r.left || column == r.right - 1;
      line[column] = edge ? outline : field;
    }
  }
}

void clearStrip(ColorsEditor& e, const EditorPlatform& p) {
  if (e.stripPixels == nullptr) return;
  const uint32_t face = swapRedBlue(p.buttonFaceColor(p.context));
  std::fill(e.stripPixels, e.stripPixels + StripWidth * StripHeight, face);
}

void drawMarkers(ColorsEditor& e, const EditorPlatform& p) {
  clearStrip(e, p);
  for (int i = 0; i < e.gradient.stopCount; ++i) {
    drawMarker(e, i, i == e.selected ? SelectedMarkerOutline : MarkerOutline);
  }
}

void rebuildPreview(ColorsEditor& e) {
  if (e.previewPixels == nullptr) return;
  buildColorTable(e.previewPixels, PreviewTableSize, e.gradient);
  for (int row = 1; row < PreviewHeight; ++row) {
    std::copy(e.previewPixels, e.previewPixels + PreviewWidth, e.previewPixels + row * PreviewWidth);
  }
}

void sortStops(ColorsEditor& e) {
  const int count = e.gradient.stopCount;
  GradientStop* stops = e.gradient.stops;
  for (int j = 0; j + 1 < count; ++j) {
    for (int k = j + 1; k < count; ++k) {
      if (!(stops[j].position > stops[k].position)) continue;
      std::swap(stops[j], stops[k]);
      std::swap(e.markerRects[j], e.markerRects[k]);
      if (e.selected == j) {
        e.selected = k;
      } else if (e.selected == k) {
        e.selected = j;
      }
    }
  }
}

void refreshEditor(ColorsEditor& e, const EditorPlatform& p) {
  rebuildPreview(e);
  drawMarkers(e, p);
  p.repaintNow(p.context, PreviewAndStripArea);
}

namespace {

// A record from the store may hold more than 256 stops, colors with a high
// byte, or positions outside [0, 1] (NaN among them); the editor's drawing
// and markers rely on none of that happening.
void repairGradient(Gradient& g) {
  g.stopCount = std::min<uint16_t>(g.stopCount, MaxGradientStops);
  g.startColor &= 0x00FFFFFF;
  g.endColor &= 0x00FFFFFF;
  for (int i = 0; i < g.stopCount; ++i) {
    GradientStop& s = g.stops[i];
    s.color &= 0x00FFFFFF;
    if (!(s.position >= 0.0f)) s.position = 0.0f;
    if (s.position > 1.0f) s.position = 1.0f;
  }
}

}  // namespace

void initEditorView(ColorsEditor& e, const EditorPlatform& p) {
  repairGradient(e.gradient);
  e.selected = -1;
  e.dragging = 0;
  rebuildPreview(e);
  clearStrip(e, p);
  for (int i = 0; i < e.gradient.stopCount; ++i) {
    placeMarker(e, i);
    drawMarker(e, i, MarkerOutline);
  }
  p.repaintNow(p.context, PreviewAndStripArea);
  // Only the low byte chooses the blend, so that is what the list shows.
  p.selectInterpolation(p.context, (e.gradient.interpolation & 0xFF) == Sinusoidal ? 1 : 0);
  p.enableRemove(p.context, false);
}
