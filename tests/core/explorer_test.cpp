// The explorer driven as a window host drives it (events, then a frame), checked
// against what the engine itself gives: the point under the pointer stays
// where the wheel zooms, zooming out undoes zooming in, a pan shifts the frame
// by whole pixels, the depth single precision resolves, c from a click on the
// map, the path's points against the animation's c, and a snapshot taken after
// exploring renders back to the same bytes.
#include "core/explorer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/animation.h"
#include "core/engine_params.h"
#include "core/frame_palette.h"
#include "core/snapshot_reader.h"
#include "core/snapshot_record.h"
#include "engine/kernels.h"
#include "engine/model_info.h"
#include "engine/renderer.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"

namespace {

// A window host: one screen, the run and its explorer, a millisecond clock.
struct Session {
  SaverRun run;
  Explorer ex;
  RunScreen screen;
  uint32_t ms = 5000;

  Session(uint32_t width, uint32_t height, SaverSettings settings = SaverSettings{}) {
    EXPECT_TRUE(startRun(run, settings, RunOptions{}, ms, 0));
    startExplorer(ex, run);
    reshapeScreen(run, screen, width, height);
    explorerReshape(ex, run, screen);
  }
  ~Session() { stopRun(run); }

  JuliaParameter frame() {
    ms += 16;
    const JuliaParameter c = explorerFrame(ex, run, screen, ms, uint64_t{ms} * 1000);
    drawScreen(run, screen, c);
    return c;
  }
  RunAnswer send(const RunEvent& e) { return explorerEvent(ex, run, e, ms); }
  void key(RunKey k) { send(RunEvent{RunEventKind::Key, k}); }
  void wheel(int32_t x, int32_t y, int32_t steps) {
    send(RunEvent{RunEventKind::Wheel, RunKey::Other, 0, x, y, steps});
  }
  void drag(uint32_t button, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    send(RunEvent{RunEventKind::ButtonPress, RunKey::Other, button, x0, y0});
    send(RunEvent{RunEventKind::Motion, RunKey::Other, 0, (x0 + x1) / 2, (y0 + y1) / 2});
    send(RunEvent{RunEventKind::Motion, RunKey::Other, 0, x1, y1});
    send(RunEvent{RunEventKind::ButtonRelease, RunKey::Other, button, x1, y1});
  }
  // A right drag about the pixel of the plane point (x, y): the view goes there.
  void flyTo(double x, double y, int32_t half) {
    frame();
    const ViewWindow v = view();
    const int32_t px = static_cast<int32_t>(std::lround((x - v.xMin) / v.dx));
    const int32_t py = static_cast<int32_t>(std::lround((y - v.yMin) / v.dy));
    drag(3, px - half, py - half, px + half, py + half);
  }
  std::vector<uint8_t> indices() const {
    return std::vector<uint8_t>(screen.indices, screen.indices + static_cast<size_t>(screen.pitch) * screen.engine.height);
  }
  const ViewWindow& view() const { return screen.engine.view; }
};

// The plane point the engine counts at a pixel, before its rounding to f32.
double pointX(const ViewWindow& v, double column) { return v.xMin + column * static_cast<double>(v.dx); }
double pointY(const ViewWindow& v, double row) { return v.yMin + row * static_cast<double>(v.dy); }

// The frame the engine draws for this rectangle and c at this size, as
// vorlith-render --snapshot sets it up.
std::vector<uint8_t> engineFrame(const SaverSettings& s, uint32_t w, uint32_t h, const PlaneRectangle& rect,
                                 JuliaParameter c) {
  EngineState e = setupView(engineParamsFrom(s, ViewShape::Fit), w, h);
  const PlaneRectangle shown = fitRectangle(rect, w, h);
  setViewRectangle(e, shown.xMin, shown.xMax, shown.yMin, shown.yMax);
  const uint32_t pitch = (w + 3) / 4 * 4;
  std::vector<uint8_t> frame(static_cast<size_t>(pitch) * h);
  renderFrame(e, frame.data(), pitch, c.re, c.im);
  return frame;
}

// f32 values in order as integers: neighbouring floats differ by one.
int64_t orderedBits(float f) {
  const int32_t bits = std::bit_cast<int32_t>(f);
  return bits >= 0 ? bits : -static_cast<int64_t>(bits & 0x7FFFFFFF);
}

// ---- Zoom at the pointer ----

struct ZoomCase {
  const char* name;
  uint32_t width, height;
  int32_t x, y;
  int32_t steps;       // of the wheel; positive zooms in
  int32_t deeper;      // wheel steps at the frame's centre first
};

void PrintTo(const ZoomCase& c, std::ostream* out) { *out << c.name; }

class ZoomAtPointer : public testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomAtPointer, ThePointUnderThePointerStays) {
  const ZoomCase& c = GetParam();
  Session s(c.width, c.height);
  if (c.deeper != 0) s.wheel(c.width / 3, c.height / 4, c.deeper);
  s.frame();
  const ViewWindow before = s.view();
  s.wheel(c.x, c.y, c.steps);
  s.frame();
  const ViewWindow after = s.view();
  // The spacing changes by the wheel's factor, to within its rounding to f32.
  const double factor = std::pow(WheelZoom, c.steps);
  EXPECT_NEAR(after.dx * factor / before.dx, 1.0, 0x1p-22);
  EXPECT_NEAR(after.dy * factor / before.dy, 1.0, 0x1p-22);
  // The pointer's point: within a few last bits of the new spacing.
  EXPECT_NEAR(pointX(after, c.x), pointX(before, c.x), after.dx * 0x1p-21);
  EXPECT_NEAR(pointY(after, c.y), pointY(before, c.y), after.dy * 0x1p-21);
  // And the frame is the engine's for that rectangle.
  const JuliaParameter cNow = s.screen.shownC;
  EXPECT_EQ(s.indices(), engineFrame(s.run.settings, c.width, c.height,
                                     {after.xMin, after.xMax, after.yMin, after.yMax}, cNow));
}

INSTANTIATE_TEST_SUITE_P(
    Views, ZoomAtPointer,
    testing::Values(ZoomCase{"centre_in", 320, 240, 160, 120, 1, 0}, ZoomCase{"corner_in", 320, 240, 0, 0, 3, 0},
                    ZoomCase{"far_corner_out", 320, 240, 319, 239, -2, 0},
                    ZoomCase{"wide_frame", 640, 200, 600, 17, 2, 0}, ZoomCase{"tall_odd", 101, 333, 7, 300, 1, 0},
                    ZoomCase{"deep_in", 256, 256, 200, 30, 4, 30}, ZoomCase{"deep_out", 256, 256, 3, 250, -5, 40}));

// ---- Zoom out undoes zoom in ----

struct UndoCase {
  const char* name;
  int32_t x, y;
  int32_t steps;
  bool keys;      // Plus then Minus at the centre (a factor of two) instead of the wheel
  bool aligned;   // from a view the explorer made rather than the start view
};

void PrintTo(const UndoCase& c, std::ostream* out) { *out << c.name; }

class ZoomUndo : public testing::TestWithParam<UndoCase> {};

TEST_P(ZoomUndo, ZoomingOutGivesTheViewBack) {
  const UndoCase& c = GetParam();
  constexpr uint32_t W = 300, H = 200;
  Session s(W, H);
  if (c.aligned) s.wheel(10, 20, 7);
  s.frame();
  const ViewWindow before = s.view();
  for (int32_t i = 0; i < c.steps; ++i) {
    if (c.keys) s.key(RunKey::Plus); else s.wheel(c.x, c.y, 1);
  }
  s.frame();
  for (int32_t i = 0; i < c.steps; ++i) {
    if (c.keys) s.key(RunKey::Minus); else s.wheel(c.x, c.y, -1);
  }
  s.frame();
  const ViewWindow after = s.view();
  if (c.keys && c.aligned) {
    // Halving and doubling an f32 spacing is exact, and so is every edge.
    EXPECT_EQ(after.xMin, before.xMin);
    EXPECT_EQ(after.xMax, before.xMax);
    EXPECT_EQ(after.yMin, before.yMin);
    EXPECT_EQ(after.yMax, before.yMax);
    EXPECT_EQ(after.dx, before.dx);
    EXPECT_EQ(after.dy, before.dy);
  } else {
    // Each step rounds the spacing to f32 and the edges to its last bit.
    const double ulps = 2.0 * c.steps;
    EXPECT_LE(std::fabs(orderedBits(after.dx) - orderedBits(before.dx)), ulps);
    EXPECT_NEAR(after.xMin, before.xMin, before.dx * W * ulps * 0x1p-23);
    EXPECT_NEAR(after.xMax, before.xMax, before.dx * W * ulps * 0x1p-23);
    EXPECT_NEAR(after.yMin, before.yMin, before.dy * H * ulps * 0x1p-23);
    EXPECT_NEAR(after.yMax, before.yMax, before.dy * H * ulps * 0x1p-23);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, ZoomUndo,
                         testing::Values(UndoCase{"keys_from_start", 0, 0, 3, true, false},
                                         UndoCase{"keys_aligned_exact", 0, 0, 5, true, true},
                                         UndoCase{"wheel_one", 17, 190, 1, false, false},
                                         UndoCase{"wheel_many", 250, 33, 12, false, true}));

// ---- Pans ----

struct PanCase {
  const char* name;
  uint32_t width, height;
  int32_t dx, dy;  // the drag, in screen pixels
  int32_t deeper;  // wheel steps first
  int32_t acrossOne;  // first into a box of this half size about (1, 1): the pan takes xMin and yMin across 1
};

void PrintTo(const PanCase& c, std::ostream* out) { *out << c.name; }

class Pan : public testing::TestWithParam<PanCase> {};

TEST_P(Pan, ShiftsTheFrameByWholePixels) {
  const PanCase& c = GetParam();
  Session s(c.width, c.height);
  if (c.acrossOne != 0) s.flyTo(1.0, 1.0, c.acrossOne);
  if (c.deeper != 0) s.wheel(c.width / 5, c.height / 2, c.deeper);
  s.frame();
  s.key(RunKey::Space);  // one c for both frames
  const ViewWindow before = s.view();
  s.frame();
  const std::vector<uint8_t> old = s.indices();
  const int32_t x0 = static_cast<int32_t>(c.width / 2), y0 = static_cast<int32_t>(c.height / 2);
  s.drag(1, x0, y0, x0 + c.dx, y0 + c.dy);
  s.frame();
  const ViewWindow after = s.view();
  const std::vector<uint8_t> now = s.indices();
  ASSERT_EQ(after.dx, before.dx);
  ASSERT_EQ(after.dy, before.dy);
  // The shift in pixels, from the rectangles: whole, in the engine's groups.
  const double shiftX = (before.xMin - after.xMin) / before.dx;
  const double shiftY = (before.yMin - after.yMin) / before.dy;
  ASSERT_EQ(shiftX, std::round(shiftX));
  ASSERT_EQ(shiftY, std::round(shiftY));
  const int32_t sx = static_cast<int32_t>(shiftX), sy = static_cast<int32_t>(shiftY);
  EXPECT_EQ(sx % 4, 0);
  EXPECT_EQ(sy % 2, 0);
  EXPECT_LE(std::abs(sx - c.dx), 2);
  EXPECT_LE(std::abs(sy - c.dy), 1);
  // Each pixel's point is exactly the point the pixel it came from showed,
  // before the rounding to f32 as after it.
  for (int32_t k = 0; k < static_cast<int32_t>(c.width); ++k) {
    ASSERT_EQ(pointX(after, k), pointX(before, k - sx)) << k;
  }
  for (int32_t r = 0; r < static_cast<int32_t>(c.height); ++r) {
    ASSERT_EQ(pointY(after, r), pointY(before, r - sy)) << r;
  }
  // Every pixel in both frames shows the same point and the same count. The
  // bottom row of an even height lies at yMax, not on the grid: left out.
  const int32_t w = static_cast<int32_t>(c.width), h = static_cast<int32_t>(c.height);
  const int32_t rows = h % 2 == 0 ? h - 1 : h;
  uint32_t compared = 0;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t from = r - sy;
    if (from < 0 || from >= rows) continue;
    for (int32_t k = 0; k < w; ++k) {
      const int32_t fromK = k - sx;
      if (fromK < 0 || fromK >= w) continue;
      ASSERT_EQ(now[static_cast<size_t>(r) * s.screen.pitch + k], old[static_cast<size_t>(from) * s.screen.pitch + fromK])
          << k << "," << r;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0u);
}

INSTANTIATE_TEST_SUITE_P(Drags, Pan,
                         testing::Values(PanCase{"right_down_from_start", 320, 240, 40, 20, 0, 0},
                                         PanCase{"left_up_rounded", 320, 240, -37, -15, 0, 0},
                                         PanCase{"odd_size", 203, 131, 12, -6, 0, 0},
                                         PanCase{"deep", 256, 192, -64, 38, 30, 0},
                                         PanCase{"odd_height_deep", 160, 121, 100, 60, 12, 0},
                                         PanCase{"across_one", 320, 240, -200, -150, 0, 5},
                                         PanCase{"across_one_deep", 250, 250, -170, -160, 0, 1}));

TEST(Explorer, BackAndHomeGiveTheViewsBefore) {
  constexpr uint32_t W = 240, H = 180;
  Session s(W, H);
  s.frame();
  const ViewWindow start = s.view();
  const ViewWindow saver = setupView(engineParamsFrom(s.run.settings, ViewShape::Fit), W, H).view;
  EXPECT_EQ(std::memcmp(&start, &saver, sizeof start), 0);
  s.wheel(30, 40, 2);
  s.wheel(30, 40, 1);  // one run of the wheel: one step back
  s.frame();
  const ViewWindow zoomed = s.view();
  s.drag(1, 100, 100, 140, 60);
  s.frame();
  const ViewWindow panned = s.view();
  s.drag(3, 10, 10, 60, 50);
  s.frame();
  const ViewWindow boxed = s.view();
  EXPECT_LT(boxed.dx, panned.dx);
  s.key(RunKey::Home);
  s.frame();
  EXPECT_EQ(std::memcmp(&s.view(), &start, sizeof start), 0);
  for (const ViewWindow* want : {&boxed, &panned, &zoomed, &start}) {
    s.key(RunKey::Backspace);
    s.frame();
    EXPECT_EQ(std::memcmp(&s.view(), want, sizeof *want), 0);
  }
  s.key(RunKey::Backspace);
  EXPECT_EQ(s.ex.message, "no view before this one");
}

// ---- Depth ----

struct DepthCase {
  const char* name;
  int32_t x, y;      // where the wheel turns
  double centreX, centreY;  // the plane point to fly to first (a box around it)
};

void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

class Depth : public testing::TestWithParam<DepthCase> {};

TEST_P(Depth, ZoomsAsDeepAsSinglePrecisionResolvesAndNoFurther) {
  const DepthCase& c = GetParam();
  constexpr uint32_t W = 200, H = 150;
  SaverSettings settings;
  settings.a_re = 5;
  settings.a_im = 5;
  Session s(W, H, settings);
  // A box about the point first, so the wheel zooms there.
  s.flyTo(c.centreX, c.centreY, 10);
  s.frame();
  ViewWindow last = s.view();
  int32_t steps = 0;
  for (; steps < 400; ++steps) {
    s.wheel(c.x, c.y, 1);
    s.frame();
    if (std::memcmp(&s.view(), &last, sizeof last) == 0) break;
    last = s.view();
  }
  ASSERT_LT(steps, 400);
  EXPECT_NE(s.ex.message.find("deepest"), std::string::npos);
  // Neighbouring pixels lie at least a few f32 steps apart along both axes,
  // and the view is no coarser than twice what that needs.
  const ViewWindow v = s.view();
  int64_t leastApart = INT64_MAX;
  for (uint32_t k = 0; k + 1 < W; ++k) {
    const float a = static_cast<float>(v.xMin + k * static_cast<double>(v.dx));
    const float b = static_cast<float>(v.xMin + (k + 1) * static_cast<double>(v.dx));
    leastApart = std::min(leastApart, orderedBits(b) - orderedBits(a));
  }
  for (uint32_t r = 0; r + 1 < H; ++r) {
    const float a = static_cast<float>(v.yMin + r * static_cast<double>(v.dy));
    const float b = static_cast<float>(v.yMin + (r + 1) * static_cast<double>(v.dy));
    leastApart = std::min(leastApart, orderedBits(b) - orderedBits(a));
  }
  EXPECT_GE(leastApart, static_cast<int64_t>(DepthSteps / 2));
  const double farthest = std::fmax(std::fmax(std::fabs(v.xMin), std::fabs(v.xMax)),
                                    std::fmax(std::fmax(std::fabs(v.yMin), std::fabs(v.yMax)), s.ex.limits.cReach));
  const double f32Step = std::nextafter(static_cast<float>(farthest), INFINITY) - static_cast<float>(farthest);
  EXPECT_LE(std::fmin(v.dx, v.dy), 2 * WheelZoom * DepthSteps * f32Step);
  // Zooming again changes nothing; zooming out works at once.
  s.wheel(c.x, c.y, 3);
  s.frame();
  EXPECT_EQ(std::memcmp(&s.view(), &v, sizeof v), 0);
  s.wheel(c.x, c.y, -1);
  s.frame();
  EXPECT_GT(s.view().dx, v.dx);
}

INSTANTIATE_TEST_SUITE_P(Places, Depth,
                         testing::Values(DepthCase{"off_centre", 150, 20, 0.3, -0.2},
                                         DepthCase{"near_one", 100, 75, 1.0, 0.01},
                                         DepthCase{"near_zero_small_c", 0, 149, 0.0001, 0.0001}));

// ---- The map ----

struct MapCase {
  const char* name;
  uint32_t width, height;
  bool full;  // C twice: the whole screen
  uint32_t model;
  int32_t column, row;  // in the map
};

void PrintTo(const MapCase& c, std::ostream* out) { *out << c.name; }

class MapClick : public testing::TestWithParam<MapCase> {};

TEST_P(MapClick, SetsTheCThatPixelWasCountedAt) {
  const MapCase& c = GetParam();
  SaverSettings settings;
  settings.model = c.model;
  settings.it = 80;
  Session s(c.width, c.height, settings);
  s.key(RunKey::C);
  if (c.full) s.key(RunKey::C);
  s.frame();
  const ExplorerOverlay shown = explorerOverlay(s.ex, s.run);
  ASSERT_NE(shown.map, nullptr);
  const ScreenBox box = shown.mapBox;
  EXPECT_EQ(c.full, box.width == c.width && box.height == c.height);
  // The map's view: the path's square (or the least one) about 0, square pixels.
  const ViewWindow& mv = shown.map->engine.view;
  EXPECT_EQ(shown.map->engine.pixelToZ, 0);
  EXPECT_NEAR(mv.xMin + mv.xMax, 0, 1e-12);
  EXPECT_NEAR(mv.dx / mv.dy, 1, 1e-6);
  s.send(RunEvent{RunEventKind::ButtonPress, RunKey::Other, 1, box.x + c.column, box.y + c.row});
  const JuliaParameter set = s.run.options.c;
  EXPECT_TRUE(s.run.options.fixedC);
  EXPECT_TRUE(s.run.paused);
  // The pixel's point, from the map's rectangle.
  EXPECT_EQ(set.re, static_cast<float>(mv.xMin + c.column * static_cast<double>(mv.dx)));
  const bool bottom = c.row % 2 == 1 && static_cast<uint32_t>(c.row) + 1 == box.height;
  EXPECT_EQ(set.im, static_cast<float>(bottom ? mv.yMax : mv.yMin + c.row * static_cast<double>(mv.dy)));
  // The map's count there is that of the orbit of 0 under this c (pixels the
  // engine counts itself: even columns, and computed rows).
  if (c.column % 2 == 0 && (c.row % 2 == 0 || bottom)) {
    const OrbitSeed seed{{0, 0}, {0, 0}, {set.re, set.re}, {set.im, set.im}};
    const uint32_t count = pairKernels[c.model](&seed, static_cast<uint16_t>(settings.it)) & 0xFFFF;
    EXPECT_EQ(shown.map->indices[static_cast<size_t>(c.row) * shown.map->pitch + c.column], static_cast<uint8_t>(count));
  }
  // The next frame is drawn with it, and the mark sits on that pixel.
  const JuliaParameter drawn = s.frame();
  EXPECT_EQ(drawn.re, set.re);
  EXPECT_EQ(drawn.im, set.im);
  const ExplorerOverlay marked = explorerOverlay(s.ex, s.run);
  ASSERT_TRUE(marked.markShown);
  EXPECT_NEAR(marked.mark.x, box.x + c.column, 1e-3);
  EXPECT_NEAR(marked.mark.y, box.y + c.row, bottom ? 1.001 : 1e-3);
  // A drag moves c live, to the pixel under the pointer.
  s.send(RunEvent{RunEventKind::Motion, RunKey::Other, 0, box.x + 1, box.y + 2});
  EXPECT_EQ(s.run.options.c.re, static_cast<float>(mv.xMin + 1 * static_cast<double>(mv.dx)));
  EXPECT_EQ(s.run.options.c.im, static_cast<float>(mv.yMin + 2 * static_cast<double>(mv.dy)));
  s.send(RunEvent{RunEventKind::ButtonRelease, RunKey::Other, 1, box.x + 1, box.y + 2});
  // Space lets c follow its path again.
  s.key(RunKey::Space);
  EXPECT_FALSE(s.run.options.fixedC);
  EXPECT_FALSE(s.run.paused);
}

INSTANTIATE_TEST_SUITE_P(Clicks, MapClick,
                         testing::Values(MapCase{"corner_centre", 600, 450, false, 3, 75, 75},
                                         MapCase{"corner_edge", 600, 450, false, 0, 0, 149},
                                         MapCase{"full_odd_column", 320, 240, true, 1, 131, 64},
                                         MapCase{"full_bottom_row", 320, 240, true, 2, 200, 239},
                                         MapCase{"full_tall", 150, 401, true, 4, 148, 0},
                                         MapCase{"family_nine", 500, 500, false, 6, 20, 100}));

TEST(ParameterMap, PictureIsTheIndicesThroughThePaletteWithThePathOver) {
  SaverSettings settings;
  settings.it = 50;
  const EngineParams params = engineParamsFrom(settings, ViewShape::Fit);
  const ParameterPath path = startAnimation(setupView(params, 1, 1), 777);
  const PathTrace trace = tracePath(path, settings.s_re, settings.s_im);
  ParameterMap map = makeParameterMap(params, 123, 77, parameterMapSquare(parameterMapHalfExtent(3, path)));
  drawParameterMap(map);
  uint32_t palette[PaletteSize];
  framePalette(palette, settings);
  std::vector<uint32_t> plain(123 * 77), drawn(123 * 77);
  parameterMapPicture(map, palette, nullptr, 0, plain.data());
  constexpr uint32_t Mark = 0x00FF00FF;  // no color of the palette
  parameterMapPicture(map, palette, &trace, Mark, drawn.data());
  for (uint32_t y = 0; y < 77; ++y) {
    for (uint32_t x = 0; x < 123; ++x) {
      ASSERT_EQ(plain[y * 123 + x], palette[map.indices[y * map.pitch + x]]);
      ASSERT_TRUE(drawn[y * 123 + x] == plain[y * 123 + x] || drawn[y * 123 + x] == Mark);
    }
  }
  // Every point of the path is marked where it falls on the map.
  for (const JuliaParameter& c : trace.points) {
    const MapPoint p = mapPointOf(map.engine, c);
    const long x = std::lround(p.x), y = std::lround(p.y);
    if (x < 0 || y < 0 || x >= 123 || y >= 77) continue;
    ASSERT_EQ(drawn[y * 123 + x], Mark) << c.re << "," << c.im;
  }
  // The same map counted on a pool is the same bytes.
  ParameterMap pooled = makeParameterMap(params, 123, 77, parameterMapSquare(parameterMapHalfExtent(3, path)));
  RenderPool* pool = createRenderPool(3);
  ASSERT_NE(pool, nullptr);
  drawParameterMap(pooled, pool);
  destroyRenderPool(pool);
  EXPECT_EQ(pooled.indices, map.indices);
}

TEST(ParameterMap, ThePictureOfTheSettingsIsTheExplorersFullMap) {
  constexpr uint32_t W = 160, H = 100;
  SaverSettings settings;
  settings.model = 2;
  settings.it = 70;
  settings.a_re = 45;
  Session s(W, H, settings);
  s.key(RunKey::C);
  s.key(RunKey::C);
  s.frame();
  const ExplorerOverlay o = explorerOverlay(s.ex, s.run);
  ASSERT_NE(o.map, nullptr);
  std::vector<uint32_t> picture(W * H), withPath(W * H);
  renderParameterMapPicture(settings, W, H, s.run.path.startMs, false, 0, picture.data());
  renderParameterMapPicture(settings, W, H, s.run.path.startMs, true, 0x00FF00FF, withPath.data());
  uint32_t onPath = 0;
  for (uint32_t y = 0; y < H; ++y) {
    for (uint32_t x = 0; x < W; ++x) {
      ASSERT_EQ(picture[y * W + x], o.palette[o.map->indices[y * o.map->pitch + x]]) << x << "," << y;
      onPath += withPath[y * W + x] == 0x00FF00FF;
    }
  }
  EXPECT_GT(onPath, W);
}

// ---- The path ----

struct PathCase {
  const char* name;
  uint32_t speedRe, speedIm;
  uint32_t ampRe, ampIm;
  bool whole;  // a whole period fits in the points
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class PathPoints : public testing::TestWithParam<PathCase> {};

TEST_P(PathPoints, AreTheAnimationsC) {
  const PathCase& c = GetParam();
  SaverSettings settings;
  settings.s_re = c.speedRe;
  settings.s_im = c.speedIm;
  settings.a_re = c.ampRe;
  settings.a_im = c.ampIm;
  Session s(64, 48, settings);
  const PathTrace& trace = s.ex.path;
  const ParameterPath& path = s.run.path;
  ASSERT_EQ(trace.points.size(), trace.timesMs.size());
  ASSERT_GE(trace.points.size(), 1u);
  EXPECT_EQ(trace.whole, c.whole);
  for (size_t i = 0; i < trace.points.size(); ++i) {
    const JuliaParameter want = animationAt(path, path.startMs + trace.timesMs[i]);
    ASSERT_EQ(trace.points[i].re, want.re) << i;
    ASSERT_EQ(trace.points[i].im, want.im) << i;
    if (i > 0) {
      ASSERT_GT(trace.timesMs[i], trace.timesMs[i - 1]);
    }
  }
  if (c.speedRe == 0 && c.speedIm == 0) return;
  // The longest chord between neighbouring points.
  double chord = 0;
  for (size_t i = 1; i < trace.points.size(); ++i) {
    chord = std::fmax(chord, std::hypot(trace.points[i].re - trace.points[i - 1].re,
                                        trace.points[i].im - trace.points[i - 1].im));
  }
  const double amp = std::fmax(c.ampRe, c.ampIm) / 100.0;
  EXPECT_LE(chord, amp * 2 * 3.1416 / 64 * 1.5);
  // c of the running animation at any moment lies on the drawn curve: as near
  // to a point as half the longest chord (the period is right), where the
  // points cover a period; within their stretch where they do not.
  const uint32_t span = trace.whole ? 3 * trace.periodMs + 12345 : trace.timesMs.back();
  for (uint32_t t = 0; t < span; t += span / 97 + 1) {
    const JuliaParameter at = animationAt(path, path.startMs + t);
    double nearest = INFINITY;
    for (const JuliaParameter& p : trace.points) nearest = std::fmin(nearest, std::hypot(p.re - at.re, p.im - at.im));
    ASSERT_LE(nearest, chord / 2 + 1e-6) << t;
  }
  if (trace.whole) {
    // After a period c is back, but for the period's rounding to whole
    // milliseconds and the speeds' to f32.
    const JuliaParameter first = trace.points.front(), end = animationAt(path, path.startMs + trace.periodMs);
    const double speed = std::max(c.speedRe, c.speedIm) * 0.00001;
    const double near = amp * speed * (0.5 + trace.periodMs * 0x1p-23) + 1e-6;
    EXPECT_NEAR(end.re, first.re, near);
    EXPECT_NEAR(end.im, first.im, near);
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, PathPoints,
                         testing::Values(PathCase{"defaults", 50, 70, 20, 20, true},
                                         PathCase{"one_still", 0, 70, 30, 40, true},
                                         PathCase{"coprime_long", 51, 70, 20, 20, true},
                                         PathCase{"fast_capped", 999, 998, 100, 100, false},
                                         PathCase{"standing", 0, 0, 20, 20, true}));

// ---- Keys and c ----

TEST(Explorer, KeysPauseAndStepCAlongItsPath) {
  Session s(64, 48);
  s.frame();
  s.key(RunKey::Space);
  const JuliaParameter held = s.frame();
  const JuliaParameter still = s.frame();
  EXPECT_EQ(held.re, still.re);
  EXPECT_EQ(held.im, still.im);
  const uint32_t pathTime = s.run.pausedAtMs - s.run.heldMs;
  s.key(RunKey::Right);
  s.key(RunKey::Right);
  s.key(RunKey::Left);
  s.key(RunKey::PageUp);
  const JuliaParameter stepped = s.frame();
  const JuliaParameter want = animationAt(s.run.path, pathTime + 11 * StepMs);
  EXPECT_EQ(stepped.re, want.re);
  EXPECT_EQ(stepped.im, want.im);
  // Resumed, the path goes on from there.
  s.key(RunKey::Space);
  const uint32_t resumedAt = s.ms;
  s.ms += 500;
  const JuliaParameter later = s.frame();
  const JuliaParameter wantLater = animationAt(s.run.path, pathTime + 11 * StepMs + (s.ms - resumedAt));
  EXPECT_EQ(later.re, wantLater.re);
  EXPECT_EQ(later.im, wantLater.im);
}

TEST(Explorer, KeysChangeModelLimitAndGradientOfTheRunAndItsFrames) {
  constexpr uint32_t W = 96, H = 64;
  Session s(W, H);
  s.wheel(20, 20, 3);
  s.frame();
  const uint32_t model = s.run.settings.model;
  s.key(RunKey::M);
  s.key(RunKey::Up);
  s.key(RunKey::Up);
  s.key(RunKey::G);
  s.key(RunKey::G);
  // Nothing changes before the next frame: F12 still gets what was drawn.
  EXPECT_EQ(s.run.settings.model, model);
  const JuliaParameter c = s.frame();
  EXPECT_EQ(s.run.settings.model, (model + 1) % ModelCount);
  EXPECT_EQ(s.run.settings.it, 32u + 16u);
  // The built-in gradients in turn, from the one shown (the default is the first's colors).
  int32_t shown = -1;
  std::string error;
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    Gradient g;
    ASSERT_TRUE(parseGradientText(gradientPresets[i].text, g, error));
    const Gradient d = defaultGradient();
    if (shown < 0 && std::memcmp(&g, &d, sizeof g) == 0) shown = static_cast<int32_t>(i);
  }
  Gradient second;
  ASSERT_TRUE(parseGradientText(gradientPresets[(shown + 2) % gradientPresetCount].text, second, error));
  EXPECT_EQ(std::memcmp(&s.run.settings.cols1, &second, sizeof second), 0);
  uint32_t palette[PaletteSize];
  framePalette(palette, s.run.settings);
  EXPECT_EQ(std::memcmp(palette, s.run.palette, sizeof palette), 0);
  const ViewWindow& v = s.view();
  EXPECT_EQ(s.indices(), engineFrame(s.run.settings, W, H, {v.xMin, v.xMax, v.yMin, v.yMax}, c));
  // The limit stays within 5..255.
  for (int i = 0; i < 40; ++i) s.key(RunKey::Down);
  s.frame();
  EXPECT_EQ(s.run.settings.it, 5u);
  for (int i = 0; i < 40; ++i) s.key(RunKey::Up);
  s.frame();
  EXPECT_EQ(s.run.settings.it, 255u);
}

TEST(Explorer, HelpAndNumbersAreTextLines) {
  Session s(64, 48);
  s.frame();
  EXPECT_TRUE(explorerText(s.ex, s.run).empty());
  s.key(RunKey::I);
  s.frame();
  const std::vector<std::string> numbers = explorerText(s.ex, s.run);
  ASSERT_EQ(numbers.size(), 4u);
  EXPECT_EQ(numbers[0].rfind("model 3   limit 32", 0), 0u) << numbers[0];
  EXPECT_EQ(numbers[1].rfind("c ", 0), 0u);
  EXPECT_NE(numbers[2].find("width"), std::string::npos);
  EXPECT_NE(numbers[3].find("frames a second"), std::string::npos);
  s.key(RunKey::I);
  s.key(RunKey::H);
  const std::vector<std::string> help = explorerText(s.ex, s.run);
  EXPECT_GT(help.size(), numbers.size());
  EXPECT_EQ(explorerOverlay(s.ex, s.run).lines, help);
  // Other keys still reach the run.
  EXPECT_EQ(s.send(RunEvent{RunEventKind::Key, RunKey::F12}), RunAnswer::Snapshot);
  EXPECT_EQ(s.send(RunEvent{RunEventKind::Key, RunKey::Q}), RunAnswer::End);
}

// ---- F12 after exploring ----

struct SnapshotCase {
  const char* name;
  uint32_t width, height;
  bool setC;  // c chosen on the map
};

void PrintTo(const SnapshotCase& c, std::ostream* out) { *out << c.name; }

class ExploredSnapshot : public testing::TestWithParam<SnapshotCase> {};

TEST_P(ExploredSnapshot, ReadsBackAndRendersTheSameBytes) {
  const SnapshotCase& c = GetParam();
  Session s(c.width, c.height);
  const int32_t w = static_cast<int32_t>(c.width), h = static_cast<int32_t>(c.height);
  s.wheel(w / 3, h / 3, 5);
  s.drag(1, w / 2, h / 2, w / 2 - 21, h / 2 + 9);
  s.drag(3, w / 4, h / 4, w / 2, h / 2);
  s.wheel(w - 1, 0, -2);
  s.key(RunKey::M);
  s.key(RunKey::Up);
  s.key(RunKey::G);
  if (c.setC) {
    s.key(RunKey::C);
    s.frame();
    s.send(RunEvent{RunEventKind::ButtonPress, RunKey::Other, 1, s.ex.mapBox.x + 5, s.ex.mapBox.y + 9});
    s.send(RunEvent{RunEventKind::ButtonRelease, RunKey::Other, 1, s.ex.mapBox.x + 5, s.ex.mapBox.y + 9});
  }
  s.frame();
  EXPECT_EQ(s.send(RunEvent{RunEventKind::Key, RunKey::F12}), RunAnswer::Snapshot);
  ASSERT_TRUE(takeSnapshotRequest(s.run));
  const SnapshotFrame frame = shownFrame(s.run, s.screen);
  ASSERT_NE(frame.pixels, nullptr);
  uint8_t bytes[SnapshotMaxSize];
  const SnapshotLayout layout = buildSnapshotRecord(bytes, frame.cRe, frame.cIm, modelInfo(frame.model), frame.it,
                                                    frame.view, *frame.gradient);
  SnapshotContents read{};
  std::string error;
  ASSERT_TRUE(readSnapshotRecord(bytes, layout.size, read, error)) << error;
  EXPECT_EQ(read.xMin, s.view().xMin);
  EXPECT_EQ(read.xMax, s.view().xMax);
  EXPECT_EQ(read.yMin, s.view().yMin);
  EXPECT_EQ(read.yMax, s.view().yMax);
  if (c.setC) {
    EXPECT_EQ(read.cRe, s.run.options.c.re);
    EXPECT_EQ(read.cIm, s.run.options.c.im);
  }
  // Replayed as vorlith-render --snapshot does at the same size.
  SaverSettings replay;
  replay.model = read.model;
  replay.it = read.it;
  replay.cols1 = read.gradient;
  const std::vector<uint8_t> again =
      engineFrame(replay, c.width, c.height, {read.xMin, read.xMax, read.yMin, read.yMax}, {read.cRe, read.cIm});
  EXPECT_EQ(again, s.indices());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExploredSnapshot,
                         testing::Values(SnapshotCase{"landscape", 320, 200, false},
                                         SnapshotCase{"odd", 211, 157, true},
                                         SnapshotCase{"portrait", 180, 300, true}));

TEST(Explorer, AResizeKeepsTheCentreAndSpacing) {
  Session s(200, 150);
  s.wheel(50, 50, 6);
  s.frame();
  const ViewWindow before = s.view();
  reshapeScreen(s.run, s.screen, 310, 97);
  explorerReshape(s.ex, s.run, s.screen);
  s.frame();
  const ViewWindow after = s.view();
  EXPECT_EQ(after.dx, before.dx);
  EXPECT_EQ(after.dy, before.dy);
  EXPECT_NEAR((after.xMin + after.xMax) / 2, (before.xMin + before.xMax) / 2, before.dx);
  EXPECT_NEAR((after.yMin + after.yMax) / 2, (before.yMin + before.yMax) / 2, before.dy);
  // The start view follows the size, as the saver's does.
  s.key(RunKey::Home);
  s.frame();
  const ViewWindow saver = setupView(engineParamsFrom(s.run.settings, ViewShape::Fit), 310, 97).view;
  EXPECT_EQ(std::memcmp(&s.view(), &saver, sizeof saver), 0);
}

}  // namespace
