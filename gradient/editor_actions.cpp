#include "gradient/colors_editor.h"

namespace {

constexpr int PreviewLeft = 5;

// The color under preview column x - 5, as the user sees it.
uint32_t previewColorAt(const ColorsEditor& e, int column) {
  if (e.previewPixels != nullptr) return e.previewPixels[column];
  uint32_t table[PreviewWidth];
  buildColorTable(table, PreviewTableSize, e.gradient);
  return table[column];
}

void addStopAt(ColorsEditor& e, const EditorPlatform& p, uint16_t x) {
  uint32_t color = previewColorAt(e, x - PreviewLeft);
  if (!p.pickColor(p.context, &color)) return;
  const int index = e.gradient.stopCount;
  e.gradient.stops[index] = GradientStop{color & 0x00FFFFFF, positionFromX(x)};
  placeMarker(e, index);
  e.selected = index;
  e.gradient.stopCount = static_cast<uint16_t>(index + 1);
  p.enableRemove(p.context, true);
  sortStops(e);
  refreshEditor(e, p);
}

// Every marker under the point is selected in turn, so the highest index wins.
void selectMarkersAt(ColorsEditor& e, const EditorPlatform& p, uint16_t x, uint16_t y) {
  for (int i = 0; i < e.gradient.stopCount; ++i) {
    if (!containsPoint(e.markerRects[i], x, y)) continue;
    if (e.selected != -1) drawMarker(e, e.selected, MarkerOutline);
    e.selected = i;
    drawMarker(e, i, SelectedMarkerOutline);
    p.repaintNow(p.context, StripArea);
    e.dragging = 1;
  }
  p.enableRemove(p.context, e.selected != -1);
}

bool pickInto(const EditorPlatform& p, uint32_t& target) {
  uint32_t color = target;
  if (!p.pickColor(p.context, &color)) return false;
  target = color & 0x00FFFFFF;
  return true;
}

void pickEndpointColor(ColorsEditor& e, const EditorPlatform& p, uint32_t& target, Swatch swatch) {
  if (!pickInto(p, target)) return;
  rebuildPreview(e);
  p.repaintLater(p.context, PreviewArea);
  p.repaintSwatch(p.context, swatch);
}

}  // namespace

void pressAt(ColorsEditor& e, const EditorPlatform& p, uint16_t x, uint16_t y) {
  if (containsPoint(PreviewArea, x, y)) {
    if (e.gradient.stopCount < MaxGradientStops) addStopAt(e, p, x);
  } else if (containsPoint(StripArea, x, y)) {
    selectMarkersAt(e, p, x, y);
  }
}

void moveTo(ColorsEditor& e, const EditorPlatform& p, uint16_t x) {
  if (!e.dragging || e.selected < 0) return;
  e.gradient.stops[e.selected].position = positionFromX(x);
  placeMarker(e, e.selected);
  sortStops(e);
  refreshEditor(e, p);
}

void pointerMoved(ColorsEditor& e, const EditorPlatform& p, uint16_t x, bool buttonHeld) {
  if (buttonHeld) {
    moveTo(e, p, x);
  } else {
    release(e);
  }
}

void release(ColorsEditor& e) { e.dragging = 0; }

void doubleClickAt(ColorsEditor& e, const EditorPlatform& p, uint16_t x, uint16_t y) {
  if (!containsPoint(StripArea, x, y)) return;
  // A cancelled chooser offers the next marker under the point.
  for (int i = 0; i < e.gradient.stopCount; ++i) {
    if (!containsPoint(e.markerRects[i], x, y)) continue;
    if (pickInto(p, e.gradient.stops[i].color)) {
      refreshEditor(e, p);
      return;
    }
  }
}

void removeSelected(ColorsEditor& e, const EditorPlatform& p) {
  if (e.selected == -1) return;
  const int count = e.gradient.stopCount - 1;
  e.gradient.stopCount = static_cast<uint16_t>(count);
  for (int k = e.selected; k < count; ++k) {
    e.gradient.stops[k] = e.gradient.stops[k + 1];
    e.markerRects[k] = e.markerRects[k + 1];
  }
  e.selected = -1;
  e.dragging = 0;
  refreshEditor(e, p);
  p.enableRemove(p.context, false);
}

void resetGradient(ColorsEditor& e, const EditorPlatform& p) {
  e.gradient.stopCount = 0;
  e.gradient.startColor = 0x000000;
  e.gradient.endColor = 0xFFFFFF;
  e.selected = -1;
  e.dragging = 0;
  refreshEditor(e, p);
  p.enableRemove(p.context, false);
  p.repaintSwatch(p.context, Swatch::Start);
  p.repaintSwatch(p.context, Swatch::End);
}

void changeInterpolation(ColorsEditor& e, const EditorPlatform& p, uint16_t k) {
  e.gradient.interpolation = k;
  rebuildPreview(e);
  p.repaintLater(p.context, PreviewArea);
}

void pickStartColor(ColorsEditor& e, const EditorPlatform& p) {
  pickEndpointColor(e, p, e.gradient.startColor, Swatch::Start);
}

void pickEndColor(ColorsEditor& e, const EditorPlatform& p) {
  pickEndpointColor(e, p, e.gradient.endColor, Swatch::End);
}
