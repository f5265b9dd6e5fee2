// The user's actions on the working gradient: adding, selecting, dragging,
// recoloring, removing, resetting, and what each asks of the platform.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/editor/editor_fixture.h"

namespace {

constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, Gray = 0x808080;

// Compares the whole record byte by byte, so a change in a slot past stopCount counts as a
// difference too.
bool sameGradient(const Gradient& a, const Gradient& b) { return std::memcmp(&a, &b, sizeof(Gradient)) == 0; }

TEST(EditorActions, NewStopBeforeOthersIsSortedFirstAndSelected) {
  EditorFixture f(gradientWithStops({{Red, 0.2f}, {Green, 0.4f}, {Blue, 0.6f}}));
  // Blue's marker covers columns 300 to 309. With Blue selected first, the checks below show that
  // the selection moves to the new stop and that Blue loses its white outline.
  f.clickStrip(302);
  ASSERT_EQ(f.editor.selected, 2);

  // x = 55 is preview column 50, and 50 / 500 = 0.1 lies below Red's 0.2, so the new stop sorts to
  // index 0 and pushes the others up by one.
  f.addStop(55, Gray);

  const Gradient& g = f.editor.gradient;
  ASSERT_EQ(g.stopCount, 4);
  EXPECT_EQ(g.stops[0].position, 0.1f);
  EXPECT_EQ(g.stops[0].color, Gray);
  EXPECT_EQ(f.editor.selected, 0);
  const uint32_t colors[] = {Gray, Red, Green, Blue};
  const int32_t lefts[] = {50, 100, 200, 300};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.stops[i].color, colors[i]) << i;
    EXPECT_EQ(f.editor.markerRects[i].left, lefts[i]) << i;
  }
  EXPECT_EQ(f.recorder.removeEnabled, 1);
  EXPECT_EQ(f.editor.dragging, 0);  // adding a stop starts no drag
  // Only the new marker is outlined white.
  EXPECT_EQ(f.stripPixel(50, 85), SelectedMarkerOutline);
  EXPECT_EQ(f.stripPixel(300, 85), MarkerOutline);
}

TEST(EditorActions, PressOffersTheColorUnderThePointer) {
  EditorFixture f(gradientWithStops({{Red, 0.5f}}));
  // The preview starts at x = 5, so 5 and 504 are its first and last columns, 0 and 499.
  const uint16_t xs[] = {5, 130, 255, 380, 504};
  for (uint16_t x : xs) {
    // Seeds would otherwise pile up, and index 0 would go on showing the color of the first press.
    f.recorder.forgetRequests();
    pressAt(f.editor, f.platform, x, 79);  // a cancelled chooser adds nothing
    ASSERT_EQ(f.recorder.offeredSeeds.size(), 1u);
    EXPECT_EQ(f.recorder.offeredSeeds[0], f.preview[x - 5]) << x;
  }
  EXPECT_EQ(f.recorder.offeredSeeds[0], 0xFFFFFFu);  // x = 504 is next to white
}

// A press selects the later of two overlapping markers, the one drawn on top, but a double-click
// offers colors in index order. Cancelling passes on to the next marker under the pointer and
// confirming stops there. At x = 106 Red is offered first although stop 1 is selected; if it is
// cancelled, Blue follows.
TEST(EditorActions, OverlappingMarkers) {
  // Markers at 100..109 and 104..113 share columns 104..109.
  const Gradient g = gradientWithStops({{Red, 0.2f}, {Blue, 0.208f}});
  struct Case {
    const char* name;
    uint16_t x;
    // Chooser replies in the order they are used. Once they run out, the recorder cancels, which
    // is how "cancel both" works with an empty list.
    std::vector<ChooserAnswer> answers;
    int32_t selectedAfterPress;
    std::vector<uint32_t> offered;
    uint32_t color0, color1;
  };
  const Case cases[] = {
      {"confirm first offer", 106, {{true, Gray}}, 1, {Red}, Gray, Blue},
      {"cancel then confirm", 106, {{false, 0}, {true, Gray}}, 1, {Red, Blue}, Red, Gray},
      {"cancel both", 106, {}, 1, {Red, Blue}, Red, Blue},
      {"only the first marker", 101, {{true, Gray}}, 0, {Red}, Gray, Blue},
      {"only the second marker", 112, {{true, Gray}}, 1, {Blue}, Red, Gray},
      {"no marker", 200, {{true, Gray}}, -1, {}, Red, Blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f(g);
    // 0.208 * 500 = 104. The cases depend on this edge: x = 101 must miss the second marker, and x
    // = 112 lies past the first one's last column, 109.
    ASSERT_EQ(f.editor.markerRects[1].left, 104);
    // A double-click arrives as press, release, double-click, release.
    f.clickStrip(c.x);
    EXPECT_EQ(f.editor.selected, c.selectedAfterPress);
    f.recorder.answers.assign(c.answers.begin(), c.answers.end());
    doubleClickAt(f.editor, f.platform, c.x, 90);
    // The seeds were not cleared after the single click, so this also shows that selecting a
    // marker opens no chooser.
    EXPECT_EQ(f.recorder.offeredSeeds, c.offered);
    EXPECT_EQ(f.editor.gradient.stops[0].color, c.color0);
    EXPECT_EQ(f.editor.gradient.stops[1].color, c.color1);
    // Recoloring leaves the selection alone, even when the stop that changed is not the selected
    // one.
    EXPECT_EQ(f.editor.selected, c.selectedAfterPress);
    EXPECT_EQ(f.editor.dragging, 0);
  }
}

TEST(EditorActions, DoubleClickOutsideTheStripOpensNothing) {
  // The marker at position 0 covers columns 0 to 9, so x = 7 is within it and only the height
  // makes these clicks miss.
  EditorFixture f(gradientWithStops({{Red, 0.0f}}));
  // A chooser opened by mistake would be confirmed and not just cancelled.
  f.recorder.answers.push_back({true, Gray});
  doubleClickAt(f.editor, f.platform, 7, 84);   // just above the marker
  doubleClickAt(f.editor, f.platform, 7, 40);   // in the preview
  EXPECT_TRUE(f.recorder.offeredSeeds.empty());
  EXPECT_EQ(f.editor.gradient.stopCount, 1);
}

TEST(EditorActions, AtMost256Stops) {
  Gradient g = defaultGradient();
  // Fills 255 slots directly, so that the stop added through the editor below takes the last of
  // the 256.
  for (int i = 0; i < 255; ++i) g.stops[g.stopCount++] = {Gray, 0.5f};
  EditorFixture f(g);

  f.addStop(100, Red);
  ASSERT_EQ(f.editor.gradient.stopCount, 256);

  f.recorder.forgetRequests();
  // The first answer was used up by addStop. This one would confirm a 257th stop if the chooser
  // opened.
  f.recorder.answers.push_back({true, Blue});
  pressAt(f.editor, f.platform, 100, 40);
  EXPECT_EQ(f.editor.gradient.stopCount, 256);
  EXPECT_TRUE(f.recorder.offeredSeeds.empty());  // the chooser never opened
  EXPECT_TRUE(f.recorder.repaintedNow.empty());
}

// Removing or resetting while the button is down takes away the stop being dragged, so later
// pointer moves must have nothing left to act on.
TEST(EditorActions, RemoveAndResetEndADrag) {
  using Action = void (*)(ColorsEditor&, const EditorPlatform&);
  const struct {
    const char* name;
    Action action;
  } cases[] = {{"remove", removeSelected}, {"reset", resetGradient}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f(gradientWithStops({{Red, 0.2f}, {Blue, 0.8f}}));
    // Hits Red's marker at 100 to 109. Without a release the drag stays active, unlike after
    // clickStrip.
    pressAt(f.editor, f.platform, 102, 90);  // button still held
    ASSERT_EQ(f.editor.dragging, 1);

    c.action(f.editor, f.platform);
    EXPECT_EQ(f.editor.dragging, 0);
    EXPECT_EQ(f.editor.selected, -1);
    EXPECT_EQ(f.recorder.removeEnabled, 0);

    // Give the reset gradient a stop again: the pointer must not move it.
    if (f.editor.gradient.stopCount == 0) f.addStop(405, Blue);
    // Taken only now, so that the stop added after a reset is part of it. Both cases get here with
    // a single Blue stop at 0.8.
    const Gradient before = f.editor.gradient;
    f.recorder.forgetRequests();
    // A drag that was still active would move a stop to (300 - 5) / 500 = 0.59.
    moveTo(f.editor, f.platform, 300);
    EXPECT_TRUE(sameGradient(f.editor.gradient, before));
    EXPECT_TRUE(f.recorder.repaintedNow.empty());
  }
}

TEST(EditorActions, RemoveShiftsLaterStopsWithTheirMarkers) {
  EditorFixture f(gradientWithStops({{Red, 0.1f}, {Green, 0.3f}, {Blue, 0.5f}, {Gray, 0.75f}}));
  // Green at 0.3 has its marker at 150 to 159, so this selects index 1, with two stops behind it
  // that have to move down.
  f.clickStrip(152);
  ASSERT_EQ(f.editor.selected, 1);
  removeSelected(f.editor, f.platform);

  // A reference, so the count checked after the second removal is read from the live record.
  const Gradient& g = f.editor.gradient;
  ASSERT_EQ(g.stopCount, 3);
  EXPECT_EQ(g.stops[1].color, Blue);
  EXPECT_EQ(g.stops[2].color, Gray);
  // Blue's marker came down from index 2 but keeps its column, 0.5 * 500 = 250; Gray's stays at
  // 375.
  EXPECT_EQ(f.editor.markerRects[1].left, 250);
  EXPECT_EQ(f.editor.markerRects[2].left, 375);
  EXPECT_EQ(f.editor.selected, -1);
  EXPECT_EQ(f.recorder.removeEnabled, 0);
  // The removed marker's place shows the button face again.
  EXPECT_EQ(f.stripPixel(150, 85), swapRedBlue(f.recorder.buttonFace));

  // With nothing selected, Remove does nothing at all.
  f.recorder.forgetRequests();
  removeSelected(f.editor, f.platform);
  EXPECT_EQ(g.stopCount, 3);
  EXPECT_TRUE(f.recorder.repaintedNow.empty());
}

TEST(EditorActions, ResetKeepsInterpolation) {
  Gradient g = gradientWithStops({{Red, 0.5f}});
  // Colors other than the default black and white, so that the reset of both ends can be seen.
  g.startColor = Blue;
  g.endColor = Green;
  EditorFixture f(g);
  changeInterpolation(f.editor, f.platform, Sinusoidal);
  // Opening the editor already selected a list item, so the count has to be cleared before the
  // reset.
  f.recorder.forgetRequests();

  resetGradient(f.editor, f.platform);

  EXPECT_EQ(f.editor.gradient.interpolation, Sinusoidal);
  EXPECT_EQ(f.recorder.selectCalls, 0);  // the list keeps its choice
  EXPECT_EQ(f.editor.gradient.stopCount, 0);
  EXPECT_EQ(f.preview[0], 0x000000u);
  EXPECT_EQ(f.preview[499], 0xFFFFFFu);
  uint32_t table[500];
  // 499 is the last index, not the size: the table has 500 entries, one for each preview column.
  buildColorTable(table, 499, Gradient{0, Sinusoidal, 0x000000, 0xFFFFFF, {}});
  // Row 49 is the last of the preview, so the new colors have to reach the bottom.
  EXPECT_TRUE(std::equal(table, table + 500, f.preview.begin() + 49 * 500));
  EXPECT_EQ(f.recorder.repaintedSwatches, (std::vector<Swatch>{Swatch::Start, Swatch::End}));
}

// The order of equal positions is fixed here as it comes out, not as a stable sort would leave it.
// For A 0.5, B 0.5, C 0.3, C changes places directly with A, which gives C, B, A; a stable sort
// would give C, A, B. The selected index follows its stop, so A goes from 0 to 2 while B stays at
// 1.
TEST(EditorActions, SortKeepsEqualPositionsAsTheExchangeLeavesThem) {
  const uint32_t A = 0xAAAAAA, B = 0xBBBBBB, C = 0xCCCCCC;
  struct Case {
    const char* name;
    std::vector<GradientStop> stops;
    int32_t selected;
    std::vector<uint32_t> order;
    int32_t selectedAfter;
  };
  const Case cases[] = {
      // Equal positions change order only through swaps with a third stop.
      {"A selected", {{A, 0.5f}, {B, 0.5f}, {C, 0.3f}}, 0, {C, B, A}, 2},
      {"B selected", {{A, 0.5f}, {B, 0.5f}, {C, 0.3f}}, 1, {C, B, A}, 1},
      {"C selected", {{A, 0.5f}, {B, 0.5f}, {C, 0.3f}}, 2, {C, B, A}, 0},
      {"equal pair stays", {{A, 0.5f}, {B, 0.5f}}, 0, {A, B}, 0},
      {"equal pair after a lower stop", {{C, 0.3f}, {A, 0.5f}, {B, 0.5f}}, 2, {C, A, B}, 2},
      {"reversed", {{C, 0.9f}, {B, 0.5f}, {A, 0.1f}}, -1, {A, B, C}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // sortStops gets only the record, so neither a platform nor pixel buffers are set up.
    ColorsEditor e{};
    e.gradient = defaultGradient();
    for (const GradientStop& s : c.stops) e.gradient.stops[e.gradient.stopCount++] = s;
    // The sort moves the markers along with the stops, so they need their places beforehand.
    for (int i = 0; i < e.gradient.stopCount; ++i) placeMarker(e, i);
    e.selected = c.selected;
    sortStops(e);
    for (size_t i = 0; i < c.order.size(); ++i) {
      EXPECT_EQ(e.gradient.stops[i].color, c.order[i]) << i;
      // Each marker travels with its stop.
      ColorsEditor placed = e;
      // Works the marker out afresh from the sorted position; the one that was carried along has
      // to match it.
      placeMarker(placed, static_cast<int>(i));
      EXPECT_EQ(e.markerRects[i], placed.markerRects[i]) << i;
    }
    EXPECT_EQ(e.selected, c.selectedAfter);
  }
}

TEST(EditorActions, DraggingPastNeighboursKeepsTheSelection) {
  EditorFixture f(gradientWithStops({{Red, 0.2f}, {Green, 0.4f}, {Blue, 0.6f}}));
  pressAt(f.editor, f.platform, 102, 90);
  ASSERT_EQ(f.editor.selected, 0);
  const struct {
    uint16_t x;
    int32_t index;
  } steps[] = {{255, 1}, {405, 2}, {505, 2}, {155, 0}, {0, 0}, {355, 2}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.x);
    moveTo(f.editor, f.platform, s.x);
    ASSERT_EQ(f.editor.selected, s.index);
    EXPECT_EQ(f.editor.gradient.stops[s.index].color, Red);
    const int left = f.editor.markerRects[s.index].left;
    EXPECT_EQ(f.stripPixel(left, 85), SelectedMarkerOutline);
    for (int i = 0; i < 3; ++i) {
      if (i != s.index) {
        // Red is never within ten columns of the markers at 200 and 300 in these steps, so no
        // outline is covered by another marker.
        EXPECT_EQ(f.stripPixel(f.editor.markerRects[i].left, 94), MarkerOutline) << i;
      }
    }
    EXPECT_EQ(f.recorder.repaintedNow.back(), PreviewAndStripArea);
  }
  // A move seen without the button held ends the drag instead of moving.
  const float position = f.editor.gradient.stops[1].position;
  // Red is at index 2 now and Blue at index 1. If the drag went on, Red would go to 0.19 at the
  // front and Green would shift into index 1, changing the position there from 0.6 to 0.4.
  pointerMoved(f.editor, f.platform, 100, false);
  EXPECT_EQ(f.editor.dragging, 0);
  EXPECT_EQ(f.editor.gradient.stops[1].position, position);
}

TEST(EditorActions, CancelledChooserChangesNothing) {
  using Action = void (*)(EditorFixture&);
  const struct {
    const char* name;
    Action action;
  } cases[] = {
      {"press in preview", [](EditorFixture& f) { pressAt(f.editor, f.platform, 200, 50); }},
      {"double-click marker", [](EditorFixture& f) { doubleClickAt(f.editor, f.platform, 252, 90); }},
      {"start swatch", [](EditorFixture& f) { pickStartColor(f.editor, f.platform); }},
      {"end swatch", [](EditorFixture& f) { pickEndColor(f.editor, f.platform); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f(gradientWithStops({{Red, 0.5f}}));
    const Gradient gradient = f.editor.gradient;
    const auto preview = f.preview;
    const auto strip = f.strip;
    f.recorder.forgetRequests();
    // Opening the editor set this to 0. Back at -1, it shows whether the action touches the button
    // at all, even with the same state.
    f.recorder.removeEnabled = -1;

    c.action(f);

    // Shows that the chooser did open; without this a click that missed would pass the checks
    // below as well.
    EXPECT_EQ(f.recorder.offeredSeeds.size(), 1u);
    EXPECT_TRUE(sameGradient(f.editor.gradient, gradient));
    EXPECT_EQ(f.preview, preview);
    EXPECT_EQ(f.strip, strip);
    EXPECT_TRUE(f.recorder.repaintedNow.empty());
    EXPECT_TRUE(f.recorder.repaintedLater.empty());
    EXPECT_TRUE(f.recorder.repaintedSwatches.empty());
    EXPECT_EQ(f.recorder.removeEnabled, -1);
    EXPECT_EQ(f.editor.selected, -1);
  }
}

TEST(EditorActions, SwatchColors) {
  const struct {
    const char* name;
    void (*action)(ColorsEditor&, const EditorPlatform&);
    Swatch swatch;
    int previewColumn;
  } cases[] = {{"start", pickStartColor, Swatch::Start, 0}, {"end", pickEndColor, Swatch::End, 499}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without stops the gradient runs from black to white, so those are the colors offered, and
    // the chosen one shows in the first or last preview column.
    EditorFixture f;
    f.recorder.forgetRequests();
    f.recorder.answers.push_back({true, Red});
    c.action(f.editor, f.platform);
    EXPECT_EQ(f.recorder.offeredSeeds, (std::vector<uint32_t>{c.swatch == Swatch::Start ? 0x000000u : 0xFFFFFFu}));
    EXPECT_EQ(c.swatch == Swatch::Start ? f.editor.gradient.startColor : f.editor.gradient.endColor, Red);
    EXPECT_EQ(f.preview[c.previewColumn], Red);
    EXPECT_EQ(f.preview[49 * 500 + c.previewColumn], Red);
    EXPECT_EQ(f.recorder.repaintedLater, (std::vector<MarkerRect>{PreviewArea}));
    EXPECT_EQ(f.recorder.repaintedSwatches, (std::vector<Swatch>{c.swatch}));
  }
}

TEST(EditorActions, InterpolationRedrawsPreviewNotStrip) {
  EditorFixture f(gradientWithStops({{Red, 0.5f}}));
  // A selected marker puts a white outline in the strip, so the comparison below also covers the
  // selection.
  f.clickStrip(252);
  const auto strip = f.strip;
  const auto linear = f.preview;
  f.recorder.forgetRequests();

  changeInterpolation(f.editor, f.platform, Sinusoidal);

  EXPECT_EQ(f.editor.gradient.interpolation, Sinusoidal);
  EXPECT_EQ(f.strip, strip);
  // Column 100 lies between the start color and the stop at 0.5, so its color depends on the
  // blend.
  EXPECT_NE(f.preview[100], linear[100]);
  uint32_t table[500];
  buildColorTable(table, 499, f.editor.gradient);
  // The first and the last row stand for the whole preview.
  for (int row : {0, 49}) {
    EXPECT_TRUE(std::equal(table, table + 500, f.preview.begin() + row * 500)) << row;
  }
  EXPECT_EQ(f.recorder.repaintedLater, (std::vector<MarkerRect>{PreviewArea}));
  EXPECT_TRUE(f.recorder.repaintedNow.empty());
  EXPECT_EQ(f.editor.selected, 0);
}

}  // namespace
