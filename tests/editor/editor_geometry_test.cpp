// Pointer x to stop position, and stop position to marker rectangle, through
// presses in the preview and drags of a marker.
#include <gtest/gtest.h>

#include <set>

#include "tests/editor/editor_fixture.h"

namespace {

struct PressCase {
  uint16_t x;
  float position;
  int32_t markerLeft;
};

TEST(EditorGeometry, PressInPreviewPlacesStopAndMarker) {
  const PressCase cases[] = {
      {5, 0.0f, 0},
      {38, 0.06599999964237213f, 32},  // 500 x position falls just below 33
      {255, 0.5f, 250},
      {504, 0.9980000257492065f, 499},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.x);
    EditorFixture f;
    f.addStop(c.x, 0x123456);
    ASSERT_EQ(f.editor.gradient.stopCount, 1);
    EXPECT_EQ(f.editor.gradient.stops[0].position, c.position);
    EXPECT_EQ(f.editor.gradient.stops[0].color, 0x123456u);
    EXPECT_EQ(f.editor.markerRects[0], (MarkerRect{c.markerLeft, 85, c.markerLeft + 10, 95}));
  }
}

// Everywhere in the preview the marker sits at x - 5, except where the scaled
// position rounds just below a whole column.
TEST(EditorGeometry, MarkerLeftIsXMinusFiveBarSevenColumns) {
  const std::set<int> shortByOne = {33, 66, 132, 147, 257, 264, 294};
  for (int x = PreviewArea.left; x < PreviewArea.right; ++x) {
    ColorsEditor e{};
    e.gradient = defaultGradient();
    e.gradient.stopCount = 1;
    e.gradient.stops[0].position = positionFromX(static_cast<uint16_t>(x));
    placeMarker(e, 0);
    const int expected = shortByOne.count(x - 5) ? x - 6 : x - 5;
    ASSERT_EQ(e.markerRects[0].left, expected) << "x = " << x;
  }
}

TEST(EditorGeometry, DragClampsToTheEnds) {
  struct DragCase {
    uint16_t x;
    float position;
    MarkerRect marker;
  };
  const DragCase cases[] = {
      {0, 0.0f, {0, 85, 10, 95}},
      {4, 0.0f, {0, 85, 10, 95}},
      {5, 0.0f, {0, 85, 10, 95}},
      {505, 1.0f, {500, 85, 510, 95}},
      {509, 1.0f, {500, 85, 510, 95}},
      {65535, 1.0f, {500, 85, 510, 95}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.x);
    EditorFixture f;
    f.addStop(255, 0xFF0000);
    pressAt(f.editor, f.platform, 252, 90);
    ASSERT_EQ(f.editor.dragging, 1);
    moveTo(f.editor, f.platform, c.x);
    EXPECT_EQ(f.editor.gradient.stops[0].position, c.position);
    EXPECT_EQ(f.editor.markerRects[0], c.marker);
    // The last column of the strip still belongs to the marker at 1.0.
    if (c.position == 1.0f) {
      EXPECT_EQ(f.stripPixel(509, 85), SelectedMarkerOutline);
    }
  }
}

}  // namespace
