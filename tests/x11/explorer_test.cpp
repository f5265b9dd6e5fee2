// The explorer in vorlith's own window, driven as a user drives it (the
// pointer, its buttons, the wheel and keys through XTEST): after each action
// F12 saves the frame on the screen, whose rectangle and c must have changed
// as the action says, and which vorlith-render draws back into the very
// pixels the window shows (the overlay hidden).
// GoogleTest and the project's headers before Xlib, whose macros (None, Bool,
// ButtonPress) would break their names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "core/engine_params.h"
#include "core/explorer.h"
#include "core/explorer_view.h"
#include "core/parameter_map.h"
#include "core/saver_settings.h"
#include "core/snapshot_reader.h"
#include "engine/view.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"
#include "tests/x11/hack_process.h"
#include "tests/x11/test_windows.h"
#include "tests/x11/user_input.h"

#include <X11/keysym.h>
#include <signal.h>

namespace {

constexpr uint32_t Width = 640, Height = 480;
constexpr uint32_t Model = 3, Iterations = 48;

// Speeds 0: c stays where the path's phases put it, so a frame changes only
// when an action changes it.
SaverSettings hackSettings() {
  SaverSettings s;
  s.model = Model;
  s.it = Iterations;
  s.zoom = 40;
  s.s_re = 0;
  s.s_im = 0;
  s.a_re = 30;
  s.a_im = 25;
  return s;
}

const std::vector<std::string> hackArgs = {"--model",        "3",  "--iterations",   "48", "--zoom", "40",
                                           "--re-speed",     "0",  "--im-speed",     "0",  "--re-amplitude",
                                           "30",             "--im-amplitude",       "25", "--gradient", "ember"};

Gradient presetGradient(const char* name) {
  Gradient g{};
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    std::string error;
    if (std::strcmp(gradientPresets[i].name, name) == 0) parseGradientText(gradientPresets[i].text, g, error);
  }
  return g;
}

ExploredView viewOf(const SnapshotContents& s) {
  return ExploredView{PlaneRectangle{s.xMin, s.xMax, s.yMin, s.yMax}, Width, Height};
}

bool samePicture(const WindowPicture& a, const WindowPicture& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

class ExplorerTest : public testing::Test {
 protected:
  void SetUp() override {
    pictures_ = freshFolder("pictures") + "shots";
    run_ = startHack(arguments(), {{"XDG_PICTURES_DIR", pictures_}});
    window_ = findWindowNamed("Vorlith");
    ASSERT_NE(window_, 0u) << hackStderr(run_);
    resizeTestWindow(window_, Width, Height);
    focusWindow(window_);
    // A moving c is paused first, so that the picture settles.
    if (animated()) {
      ASSERT_TRUE(xdotool("key space"));
    }
    shown_ = settledPicture(nullptr);
    ASSERT_EQ(shown_.width, Width) << hackStderr(run_);
  }

  virtual std::vector<std::string> arguments() const { return hackArgs; }
  virtual bool animated() const { return false; }

  void TearDown() override {
    if (run_.pid > 0) {
      EXPECT_TRUE(endHackWith(run_, SIGTERM));
      EXPECT_EQ(hackStderr(run_), "");
    }
  }

  // The window's picture once it has changed from `before` (when given) and
  // stays the same over two looks 100 ms apart, at the test's size.
  WindowPicture settledPicture(const WindowPicture* before) {
    WindowPicture last, now;
    eventually([&] {
      if (!captureWindow(window_, now) || now.width != Width || now.height != Height) return false;
      if (before != nullptr && samePicture(now, *before)) return false;
      const bool settled = samePicture(now, last);
      last = now;
      if (!settled) sleepMs(100);
      return settled;
    });
    return now;
  }

  // Waits for the window to show the action's frame, then F12: the snapshot's
  // contents, its file's path in `kwv`.
  SnapshotContents actedAndSaved(std::string& kwv, bool changesPicture = true) {
    shown_ = changesPicture ? settledPicture(&shown_) : settledPicture(nullptr);
    return saved(kwv);
  }

  SnapshotContents saved(std::string& kwv) {
    EXPECT_TRUE(xdotool("key F12"));
    const std::string base = pictures_ + "/Vorlith/scr" + std::to_string(saves_++);
    const std::string line = "saved " + base + ".kwv and " + base + ".png\n";
    EXPECT_TRUE(eventually([&] { return hackStdout(run_).find(line) != std::string::npos; }))
        << hackStdout(run_) << hackStderr(run_);
    kwv = base + ".kwv";
    const std::string bytes = readFile(kwv);
    SnapshotContents contents{};
    std::string why;
    EXPECT_TRUE(readSnapshotRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), contents, why))
        << kwv << ": " << why;
    return contents;
  }

  // vorlith-render of the snapshot at the window's size gives the window's pixels.
  testing::AssertionResult showsSnapshot(const std::string& kwv) {
    const std::string rgb = freshFolder("replayed") + "frame.rgb";
    std::string out;
    const int code = runRenderTool("--quiet --snapshot " + kwv + " --size " + std::to_string(Width) + "x" +
                                       std::to_string(Height) + " --rgb " + rgb,
                                   out);
    if (code != 0) return testing::AssertionFailure() << "vorlith-render exited with " << code;
    const std::string bytes = readFile(rgb);
    if (bytes.size() != static_cast<size_t>(Width) * Height * 3) return testing::AssertionFailure() << "short frame";
    for (uint32_t k = 0; k < Width * Height; ++k) {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 3 * k;
      const uint32_t want = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
      if (shown_.rgb[k] != want) {
        return testing::AssertionFailure() << "pixel (" << k % Width << ", " << k / Width << ") is " << std::hex
                                           << shown_.rgb[k] << ", the snapshot's " << want;
      }
    }
    return testing::AssertionSuccess();
  }

  std::string pictures_;
  HackProcess run_;
  Window window_ = 0;
  WindowPicture shown_;
  int saves_ = 0;
};

// The start view is the saver's own: setupView's rectangle at the window's size.
TEST_F(ExplorerTest, WheelZoomsAboutThePointAndBack) {
  std::string kwv;
  const SnapshotContents start = saved(kwv);
  const ViewWindow saverView = setupView(engineParamsFrom(hackSettings(), ViewShape::Fit), Width, Height).view;
  EXPECT_EQ(start.xMin, saverView.xMin);
  EXPECT_EQ(start.xMax, saverView.xMax);
  EXPECT_EQ(start.yMin, saverView.yMin);
  EXPECT_EQ(start.yMax, saverView.yMax);
  EXPECT_TRUE(showsSnapshot(kwv));

  const int px = 150, py = 110;
  ASSERT_TRUE(xdotool("mousemove " + std::to_string(px) + " " + std::to_string(py) + " click 4"));
  const SnapshotContents in = actedAndSaved(kwv);
  EXPECT_TRUE(showsSnapshot(kwv));
  const ExploredView a = viewOf(start), b = viewOf(in);
  EXPECT_NEAR(viewSpacingX(a) / viewSpacingX(b), WheelZoom, 1e-4);
  EXPECT_NEAR(viewSpacingY(a) / viewSpacingY(b), WheelZoom, 1e-4);
  // The point under the pointer stays under it, to within a pixel's spacing.
  EXPECT_NEAR(viewColumnX(b, px), viewColumnX(a, px), viewSpacingX(b));
  EXPECT_NEAR(viewRowY(b, py), viewRowY(a, py), viewSpacingY(b));
  EXPECT_EQ(in.cRe, start.cRe);
  EXPECT_EQ(in.cIm, start.cIm);

  ASSERT_TRUE(xdotool("click 5"));
  const SnapshotContents out = actedAndSaved(kwv);
  EXPECT_TRUE(showsSnapshot(kwv));
  const ExploredView back = viewOf(out);
  EXPECT_NEAR(viewSpacingX(back) / viewSpacingX(a), 1, 1e-5);
  EXPECT_NEAR(viewColumnX(back, px), viewColumnX(a, px), viewSpacingX(a));
  EXPECT_NEAR(viewRowY(back, py), viewRowY(a, py), viewSpacingY(a));
}

TEST_F(ExplorerTest, RightDragZoomsIntoTheBox) {
  std::string kwv;
  const SnapshotContents start = saved(kwv);
  const int x0 = 100, y0 = 80, x1 = 260, y1 = 200;
  ASSERT_TRUE(xdotool("mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 3 mousemove " +
                      std::to_string(x1) + " " + std::to_string(y1) + " mouseup 3"));
  const SnapshotContents boxed = actedAndSaved(kwv);
  EXPECT_TRUE(showsSnapshot(kwv));
  const ExploredView a = viewOf(start), b = viewOf(boxed);
  const double left = viewColumnX(a, x0), right = viewColumnX(a, x1);
  const double top = viewRowY(a, y0), bottom = viewRowY(a, y1);
  // Centred on the box, which it shows whole and fills along one axis.
  EXPECT_NEAR((b.rect.xMin + b.rect.xMax) / 2, (left + right) / 2, viewSpacingX(a));
  EXPECT_NEAR((b.rect.yMin + b.rect.yMax) / 2, (top + bottom) / 2, viewSpacingY(a));
  const double widthShare = (right - left) / (b.rect.xMax - b.rect.xMin);
  const double heightShare = (bottom - top) / (b.rect.yMax - b.rect.yMin);
  EXPECT_LE(widthShare, 1 + 1e-3);
  EXPECT_LE(heightShare, 1 + 1e-3);
  EXPECT_NEAR(std::fmax(widthShare, heightShare), 1, 0.02);
}

// A drag by whole groups of the engine's pixels moves every edge by exactly
// that many spacings, and what was shown moves with it, pixel for pixel.
TEST_F(ExplorerTest, LeftDragPansByWholePixels) {
  std::string kwv;
  const SnapshotContents start = saved(kwv);
  const WindowPicture before = shown_;
  const int dx = 40, dy = -22;
  ASSERT_TRUE(xdotool("mousemove 300 200 mousedown 1 mousemove " + std::to_string(300 + dx) + " " +
                      std::to_string(200 + dy) + " mouseup 1"));
  const SnapshotContents panned = actedAndSaved(kwv);
  EXPECT_TRUE(showsSnapshot(kwv));
  const ExploredView a = viewOf(start), b = viewOf(panned);
  EXPECT_EQ(viewSpacingX(b), viewSpacingX(a));
  EXPECT_EQ(viewSpacingY(b), viewSpacingY(a));
  EXPECT_EQ(b.rect.xMin, a.rect.xMin - dx * static_cast<double>(viewSpacingX(a)));
  EXPECT_EQ(b.rect.yMin, a.rect.yMin - dy * static_cast<double>(viewSpacingY(a)));
  // The bottom row of an even height lies at yMax, off the rows' grid.
  for (uint32_t y = 0; y + 1 < Height; ++y) {
    const int64_t from = static_cast<int64_t>(y) - dy;
    if (from < 0 || from + 1 >= Height) continue;
    for (uint32_t x = static_cast<uint32_t>(dx); x < Width; ++x) {
      ASSERT_EQ(shown_.rgb[static_cast<size_t>(y) * Width + x],
                before.rgb[static_cast<size_t>(from) * Width + (x - dx)])
          << "pixel (" << x << ", " << y << ")";
    }
  }
}

TEST_F(ExplorerTest, KeysZoomGoBackAndChangeTheSettings) {
  std::string kwv;
  const SnapshotContents start = saved(kwv);
  const ExploredView a = viewOf(start);

  ASSERT_TRUE(xdotool("key KP_Add"));
  const SnapshotContents closer = actedAndSaved(kwv);
  EXPECT_TRUE(showsSnapshot(kwv));
  const ExploredView b = viewOf(closer);
  EXPECT_NEAR(viewSpacingX(a) / viewSpacingX(b), KeyZoom, 1e-4);
  EXPECT_NEAR((b.rect.xMin + b.rect.xMax) / 2, (a.rect.xMin + a.rect.xMax) / 2, viewSpacingX(a));
  EXPECT_NEAR((b.rect.yMin + b.rect.yMax) / 2, (a.rect.yMin + a.rect.yMax) / 2, viewSpacingY(a));

  ASSERT_TRUE(xdotool("key plus"));
  const SnapshotContents closest = actedAndSaved(kwv);
  EXPECT_NEAR(viewSpacingX(b) / viewSpacingX(viewOf(closest)), KeyZoom, 1e-4);

  // Back a view: the view before, exactly.
  ASSERT_TRUE(xdotool("key BackSpace"));
  const SnapshotContents back = actedAndSaved(kwv);
  const ExploredView backView = viewOf(back);
  EXPECT_EQ(std::memcmp(&backView.rect, &b.rect, sizeof b.rect), 0);
  EXPECT_TRUE(showsSnapshot(kwv));

  ASSERT_TRUE(xdotool("key minus"));
  const SnapshotContents farther = actedAndSaved(kwv);
  EXPECT_NEAR(viewSpacingX(viewOf(farther)) / viewSpacingX(a), 1, 1e-5);

  // The start view is the saver's, exactly.
  ASSERT_TRUE(xdotool("key KP_Add key Home"));
  const SnapshotContents home = actedAndSaved(kwv, false);
  const ExploredView homeView = viewOf(home);
  EXPECT_EQ(std::memcmp(&homeView.rect, &a.rect, sizeof a.rect), 0);
  EXPECT_TRUE(showsSnapshot(kwv));

  ASSERT_TRUE(xdotool("key m"));
  const SnapshotContents model = actedAndSaved(kwv);
  EXPECT_EQ(model.model, Model + 1);
  EXPECT_TRUE(showsSnapshot(kwv));

  ASSERT_TRUE(xdotool("key Up"));
  const SnapshotContents limit = actedAndSaved(kwv);
  EXPECT_EQ(limit.it, Iterations + 8);
  EXPECT_TRUE(showsSnapshot(kwv));

  // G: the built-in gradient after the one shown (ember).
  size_t ember = 0;
  while (ember < gradientPresetCount && std::strcmp(gradientPresets[ember].name, "ember") != 0) ++ember;
  ASSERT_LT(ember, gradientPresetCount);
  ASSERT_TRUE(xdotool("key g"));
  const SnapshotContents colors = actedAndSaved(kwv);
  const Gradient next = presetGradient(gradientPresets[(ember + 1) % gradientPresetCount].name);
  EXPECT_EQ(std::memcmp(&colors.gradient, &next, sizeof next), 0);
  EXPECT_TRUE(showsSnapshot(kwv));
  EXPECT_EQ(colors.cRe, start.cRe);
  EXPECT_EQ(colors.cIm, start.cIm);
}

// A click on the map sets c to the value the map's pixel was counted at.
TEST_F(ExplorerTest, ClickOnTheMapSetsC) {
  ASSERT_TRUE(xdotool("key c"));
  shown_ = settledPicture(&shown_);
  const ScreenBox box = mapPlacement(MapShown::Corner, Width, Height);
  const uint32_t column = 37, row = box.height - 23;
  ASSERT_TRUE(xdotool("mousemove " + std::to_string(box.x + static_cast<int32_t>(column)) + " " +
                      std::to_string(box.y + static_cast<int32_t>(row)) + " click 1"));
  shown_ = settledPicture(&shown_);
  std::string kwv;
  const SnapshotContents set = saved(kwv);
  const SaverSettings settings = hackSettings();
  const EngineParams params = engineParamsFrom(settings, ViewShape::Fit);
  const ParameterPath path = setupView(params, 1, 1).path;
  const ParameterMap map = makeParameterMap(params, box.width, box.height,
                                            parameterMapSquare(parameterMapHalfExtent(settings.model, path)));
  const JuliaParameter c = mapPixelParameter(map.engine, column, row);
  EXPECT_EQ(set.cRe, c.re);
  EXPECT_EQ(set.cIm, c.im);

  // The map full size, then hidden: the frame of that c alone.
  ASSERT_TRUE(xdotool("key c key c"));
  const SnapshotContents hidden = actedAndSaved(kwv);
  EXPECT_EQ(hidden.cRe, c.re);
  EXPECT_TRUE(showsSnapshot(kwv));
}

// With VORLITH_X11_SCREENSHOTS set: the explorer with its help, its numbers
// and the map of c with the animation's path in its corner, paused.
class ExplorerScreenshot : public ExplorerTest {
 protected:
  void SetUp() override {
    if (screenshotFolder().empty()) GTEST_SKIP() << "VORLITH_X11_SCREENSHOTS is not set";
    ExplorerTest::SetUp();
  }
  std::vector<std::string> arguments() const override {
    return {"--model", "3", "--iterations", "64", "--gradient", "ember", "--re-amplitude", "30"};
  }
  bool animated() const override { return true; }
};

TEST_F(ExplorerScreenshot, MapPathAndHelp) {
  ASSERT_TRUE(xdotool("mousemove 250 170 click 4 click 4 key c key h"));
  shown_ = settledPicture(&shown_);
  EXPECT_TRUE(writePicturePng(screenshotFolder() + "/x11-explorer.png", shown_));
}

}  // namespace
