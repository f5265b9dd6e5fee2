// What the editor draws into its strip and preview, and the view it opens with.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/editor/editor_fixture.h"

namespace {

constexpr uint32_t Red = 0xFF0000, Blue = 0x0000FF;

// Expected pixel of a 10 x 10 marker at column `left`.
uint32_t markerPixel(int column, int row, int left, uint32_t outline, uint32_t field) {
  const bool edge = row == 0 || row == 9 || column == left || column == left + 9;
  return edge ? outline : field;
}

TEST(EditorDrawing, MarkerIsOutlinedSquareOverButtonFace) {
  struct Case {
    const char* name;
    bool select;
    uint32_t outline;
  };
  const Case cases[] = {{"unselected", false, MarkerOutline}, {"selected", true, SelectedMarkerOutline}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f(gradientWithStops({{0x123456, 0.25f}}));  // left 125
    if (c.select) f.clickStrip(130);
    const uint32_t face = 0x00112233;  // the recorder's 0x00332211 in strip order
    for (int row = 0; row < StripHeight; ++row) {
      for (int column = 0; column < StripWidth; ++column) {
        const bool inside = column >= 125 && column < 135;
        const uint32_t expected = inside ? markerPixel(column, row, 125, c.outline, 0x123456) : face;
        ASSERT_EQ(f.strip[row * StripWidth + column], expected) << column << "," << row;
      }
    }
  }
}

TEST(EditorDrawing, LaterMarkerIsDrawnOverEarlier) {
  // Markers at 100..109 and 104..113.
  EditorFixture f(gradientWithStops({{Red, 0.2f}, {Blue, 0.21f}}));
  ASSERT_EQ(f.editor.markerRects[1].left, 104);
  EXPECT_EQ(f.stripPixel(103, 90), Red);
  EXPECT_EQ(f.stripPixel(104, 90), MarkerOutline);
  EXPECT_EQ(f.stripPixel(105, 90), Blue);
  EXPECT_EQ(f.stripPixel(109, 90), Blue);  // stop 0's right outline is covered
  // Selecting the lower marker does not lift it above the higher one for long:
  // the next full redraw keeps the index order.
  f.clickStrip(101);
  ASSERT_EQ(f.editor.selected, 0);
  drawMarkers(f.editor, f.platform);
  EXPECT_EQ(f.stripPixel(100, 85), SelectedMarkerOutline);
  EXPECT_EQ(f.stripPixel(105, 85), MarkerOutline);
  EXPECT_EQ(f.stripPixel(109, 90), Blue);
}

TEST(EditorDrawing, PreviewHoldsTheTableInEveryRow) {
  Gradient g = gradientWithStops({{Red, 0.3f}, {Blue, 0.6f}});
  g.startColor = 0x00FF00;
  EditorFixture f(g);
  uint32_t table[500];
  buildColorTable(table, 499, g);
  for (int row = 0; row < PreviewHeight; ++row) {
    ASSERT_TRUE(std::equal(table, table + 500, f.preview.begin() + row * PreviewWidth)) << row;
  }
  EXPECT_EQ(f.preview[0], 0x00FF00u);
  EXPECT_EQ(f.preview[499], 0xFFFFFFu);
}

TEST(EditorDrawing, OpeningView) {
  struct Case {
    uint16_t interpolation;
    int listItem;
  };
  // The list shows the blend that is used: only the low byte 1 is sinusoidal.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 0}, {0x0101, 1}, {0xFF00, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interpolation);
    Gradient g = gradientWithStops({{Red, 0.8f}, {Blue, 0.2f}});  // stored out of order
    g.interpolation = c.interpolation;
    EditorFixture f(g);
    EXPECT_EQ(f.recorder.selectedItem, c.listItem);
    EXPECT_EQ(f.editor.gradient.interpolation, c.interpolation);
    EXPECT_EQ(f.recorder.removeEnabled, 0);
    EXPECT_EQ(f.editor.selected, -1);
    EXPECT_EQ(f.editor.dragging, 0);
    EXPECT_EQ(f.recorder.repaintedNow, (std::vector<MarkerRect>{PreviewAndStripArea}));
    // Taken in the stored order, both outlined black.
    EXPECT_EQ(f.editor.gradient.stops[0].color, Red);
    EXPECT_EQ(f.editor.markerRects[0].left, 400);
    EXPECT_EQ(f.editor.markerRects[1].left, 100);
    EXPECT_EQ(f.stripPixel(400, 85), MarkerOutline);
    EXPECT_EQ(f.stripPixel(105, 90), Blue);
  }
}

// A record from the store that the editor would never write must still open
// without reading or drawing outside the record and the strip.
TEST(EditorDrawing, OpeningRepairsABrokenRecord) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    uint16_t stopCount;
    float position;
    float repaired;
    int32_t left;
  };
  const Case cases[] = {
      {"too many stops", 0xFFFF, 0.5f, 0.5f, 250},
      {"negative position", 3, -0.5f, 0.0f, 0},
      {"position above one", 3, 7.0f, 1.0f, 500},
      {"infinite position", 3, inf, 1.0f, 500},
      {"NaN position", 3, nan, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gradient g = defaultGradient();
    for (auto& s : g.stops) s = {0xFF00FF00, c.position};
    g.stopCount = c.stopCount;
    EditorFixture f(g);
    const Gradient& r = f.editor.gradient;
    EXPECT_LE(r.stopCount, MaxGradientStops);
    for (int i = 0; i < r.stopCount; ++i) {
      ASSERT_EQ(r.stops[i].position, c.repaired) << i;
      ASSERT_EQ(r.stops[i].color, 0x00FF00u) << i;
      ASSERT_EQ(f.editor.markerRects[i].left, c.left) << i;
    }
    EXPECT_EQ(f.stripPixel(c.left + 1, 90), 0x00FF00u);
  }
}

// The dialog may have no pixel buffers when the platform could not make them.
TEST(EditorDrawing, MissingBuffersAreNotDrawnThrough) {
  ColorsEditor e{};
  e.gradient = gradientWithStops({{Red, 0.5f}});
  RecordingPlatform recorder;
  const EditorPlatform p = recordingPlatform(recorder);
  initEditorView(e, p);
  recorder.answers.push_back({true, Blue});
  pressAt(e, p, 100, 40);
  ASSERT_EQ(recorder.offeredSeeds.size(), 1u);
  uint32_t table[500];
  buildColorTable(table, 499, gradientWithStops({{Red, 0.5f}}));
  EXPECT_EQ(recorder.offeredSeeds[0], table[95]);
  EXPECT_EQ(e.gradient.stopCount, 2);
  pressAt(e, p, 97, 90);
  moveTo(e, p, 300);
  EXPECT_EQ(e.gradient.stops[1].color, Blue);
  EXPECT_EQ(e.gradient.stops[1].position, positionFromX(300));
}

}  // namespace
