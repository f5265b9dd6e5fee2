// The explorer in vorlith-wayland's window, under sway's X11 backend on a
// private Xvfb (its seat has a pointer there, which xdotool drives: sway's
// own `seat cursor` moves send no motion while a button is held): the wheel,
// drags, keys and a click in the map of c, each followed by F12. Each snapshot's rectangle and c
// changed as the action says, and vorlith-render --snapshot replays it to the
// pixels the window shows (grim's capture, the overlay hidden).
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/explorer.h"
#include "core/snapshot_reader.h"
#include "tests/wayland/frames.h"
#include "tests/wayland/sway_session.h"

namespace {

const char* const Config =
    "output X11-1 mode 640x480 position 0 0\n"
    "default_border none\n";
// The same 640x480 logical output at scale 2: the window's buffer is 1280x960.
const char* const ScaledConfig =
    "output X11-1 mode 1280x960 position 0 0 scale 2\n"
    "default_border none\n";

const std::vector<std::string> ClientArgs = {"--c", "-0.5,0.3", "--model", "3"};

bool sameRectangle(const SnapshotContents& a, const SnapshotContents& b) {
  return a.xMin == b.xMin && a.xMax == b.xMax && a.yMin == b.yMin && a.yMax == b.yMax;
}

bool sameSnapshot(const SnapshotContents& a, const SnapshotContents& b) {
  return sameRectangle(a, b) && a.cRe == b.cRe && a.cIm == b.cIm && a.model == b.model && a.it == b.it &&
         std::memcmp(&a.gradient, &b.gradient, sizeof a.gradient) == 0;
}

class ExplorerTest : public testing::Test {
 protected:
  // The window's buffer fills the output: its size in pixels, and the
  // output's scale.
  uint32_t Width = 640, Height = 480;
  const char* config = Config;

  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is missing";
    std::string error;
    ASSERT_TRUE(startSway(sway.session, SwayBackend::X11, config, error)) << error;
    pictures = sway.session.home + "Pictures/Vorlith/";
    run = startInSession(sway.session, client(sway.session, ClientArgs));
    ASSERT_TRUE(eventuallyShowsOn(sway.session, "X11-1", "--c -0.5,0.3 --model 3")) << processStderr(run);
  }
  void TearDown() override {
    if (run.pid > 0) endWith(run, SIGTERM);
  }

  // The rectangle's point of a pixel, as the engine counts it.
  ExploredView viewOf(const SnapshotContents& s) const {
    return ExploredView{PlaneRectangle{s.xMin, s.xMax, s.yMin, s.yMax}, Width, Height};
  }
  double columnX(const SnapshotContents& s, double k) const { return viewColumnX(viewOf(s), k); }
  double rowY(const SnapshotContents& s, double r) const { return viewRowY(viewOf(s), r); }
  double spacing(const SnapshotContents& s) const { return viewSpacingX(viewOf(s)); }
  static double width(const SnapshotContents& s) { return s.xMax - s.xMin; }


  // xdotool on the X server sway's output window lies on, at its top left.
  bool pointer(const std::string& actions) {
    const std::string command = "DISPLAY=" + sway.session.xDisplay + " xdotool " + actions;
    const bool done = std::system(command.c_str()) == 0;
    sleepMs(50);
    return done;
  }
  bool pointerTo(int32_t x, int32_t y) { return pointer("mousemove " + std::to_string(x) + " " + std::to_string(y)); }
  void drag(int button, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const std::string b = std::to_string(button);
    ASSERT_TRUE(pointerTo(x0, y0));
    ASSERT_TRUE(pointer("mousedown " + b));
    ASSERT_TRUE(pointerTo((x0 + x1) / 2, (y0 + y1) / 2));
    ASSERT_TRUE(pointerTo(x1, y1));
    ASSERT_TRUE(pointer("mouseup " + b));
  }
  void type(const std::vector<std::string>& wtypeArgs) {
    std::vector<std::string> argv = {"wtype"};
    argv.insert(argv.end(), wtypeArgs.begin(), wtypeArgs.end());
    ASSERT_EQ(runInSession(sway.session, argv).exitCode, 0);
  }

  // F12 until the next snapshot is saved; its contents.
  SnapshotContents saveOne() {
    const std::string base = pictures + "scr" + std::to_string(saved);
    expectedOut += "saved " + base + ".kwv and " + base + ".png\n";
    EXPECT_TRUE(eventually(
        [&] {
          runInSession(sway.session, {"wtype", "-k", "F12"});
          return eventually([&] { return processStdout(run) == expectedOut; }, 1000);
        },
        10000))
        << "stdout: " << processStdout(run) << "stderr: " << processStderr(run);
    ++saved;
    lastKwv = base + ".kwv";
    const std::string bytes = readFile(lastKwv);
    SnapshotContents contents{};
    std::string error;
    EXPECT_TRUE(readSnapshotRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), contents, error))
        << lastKwv << ": " << error;
    return contents;
  }

  // The snapshot after an action: every action here changes the frame, which
  // comes with the next explorerFrame, so a snapshot the same as the one
  // before is taken again a moment later (on a loaded machine).
  SnapshotContents snapshot() {
    SnapshotContents contents{};
    for (int attempt = 0; attempt < 5; ++attempt) {
      sleepMs(300);
      contents = saveOne();
      if (saved == 1 || !sameSnapshot(contents, previous)) break;
    }
    previous = contents;
    return contents;
  }

  // vorlith-render's replay of the last snapshot against the window's pixels.
  testing::AssertionResult replayShown() {
    const std::string folder = freshFolder("replay");
    const std::string command = std::string(VORLITH_RENDER_TOOL) + " --quiet --snapshot " + lastKwv + " --size " +
                                std::to_string(Width) + "x" + std::to_string(Height) + " --rgb " + folder +
                                "frame.rgb";
    if (std::system(command.c_str()) != 0) return testing::AssertionFailure() << command;
    const std::string rgb = readFile(folder + "frame.rgb");
    if (rgb.size() != static_cast<size_t>(Width) * Height * 3) return testing::AssertionFailure() << "short --rgb";
    Picture expected;
    expected.width = Width;
    expected.height = Height;
    for (size_t k = 0; k < rgb.size(); k += 3) {
      expected.rgb.push_back(static_cast<uint32_t>(static_cast<uint8_t>(rgb[k])) << 16 |
                             static_cast<uint32_t>(static_cast<uint8_t>(rgb[k + 1])) << 8 |
                             static_cast<uint8_t>(rgb[k + 2]));
    }
    testing::AssertionResult same = testing::AssertionFailure() << "nothing captured";
    eventually(
        [&] {
          Picture shown;
          std::string error;
          if (!capture(sway.session, {"-o", "X11-1"}, shown, error)) {
            same = testing::AssertionFailure() << error;
            return false;
          }
          same = samePictures(shown, expected);
          return static_cast<bool>(same);
        },
        5000);
    return same;
  }

  static testing::AssertionResult samePictures(const Picture& shown, const Picture& expected) {
    if (shown.width != expected.width || shown.height != expected.height) {
      return testing::AssertionFailure() << "captured " << shown.width << "x" << shown.height;
    }
    size_t differing = 0, first = 0;
    for (size_t k = 0; k < shown.rgb.size(); ++k) {
      if (shown.rgb[k] != expected.rgb[k] && differing++ == 0) first = k;
    }
    if (differing == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixels differ, first at (" << first % shown.width << ", "
                                       << first / shown.width << ")";
  }

  SwaySessionGuard sway;
  SessionProcess run;
  std::string pictures, expectedOut, lastKwv;
  int saved = 0;
  SnapshotContents previous{};
};

// Zoom at the pointer, pan, zoom into a box, the keys' zoom and the way back.
TEST_F(ExplorerTest, ViewsFollowThePointerAndKeys) {
  const SnapshotContents start = snapshot();
  EXPECT_TRUE(replayShown()) << "the start view";

  // One click of the wheel away from the user: zoomed in by WheelZoom about
  // the pixel under the pointer, whose point stays within a pixel.
  ASSERT_TRUE(pointerTo(161, 121));
  ASSERT_TRUE(pointer("click 4"));
  const SnapshotContents wheeled = snapshot();
  EXPECT_NEAR(width(start) / width(wheeled), WheelZoom, 1e-3);
  EXPECT_NEAR(columnX(wheeled, 161), columnX(start, 161), spacing(wheeled));
  EXPECT_NEAR(rowY(wheeled, 121), rowY(start, 121), spacing(wheeled));
  EXPECT_TRUE(replayShown()) << "after the wheel";

  type({"-k", "Home"});
  EXPECT_TRUE(sameRectangle(snapshot(), start)) << "Home is not the start view";

  // A left drag by 40 columns and 20 rows moves the picture with the pointer.
  drag(1, 301, 201, 341, 221);
  const SnapshotContents panned = snapshot();
  EXPECT_NEAR(width(panned), width(start), 1e-9 * width(start));
  EXPECT_NEAR(columnX(panned, 341), columnX(start, 301), spacing(start) / 2);
  EXPECT_NEAR(rowY(panned, 221), rowY(start, 201), spacing(start) / 2);
  EXPECT_TRUE(replayShown()) << "after the pan";

  // A right drag's box of 200 x 150 pixels, the window's shape, fills it.
  type({"-k", "Home"});
  drag(3, 101, 101, 301, 251);
  const SnapshotContents boxed = snapshot();
  EXPECT_NEAR(width(boxed), 200 * spacing(start), 2 * spacing(start));
  EXPECT_NEAR((boxed.xMin + boxed.xMax) / 2, columnX(start, 201), 2 * spacing(start));
  EXPECT_NEAR((boxed.yMin + boxed.yMax) / 2, rowY(start, 176), 2 * spacing(start));
  EXPECT_TRUE(replayShown()) << "after the box";

  // Plus halves the width about the centre; Backspace goes back to the view
  // before, here the start view again.
  type({"-k", "Home"});
  type({"+"});
  const SnapshotContents plus = snapshot();
  EXPECT_NEAR(width(start) / width(plus), KeyZoom, 1e-3);
  EXPECT_NEAR((plus.xMin + plus.xMax) / 2, (start.xMin + start.xMax) / 2, spacing(start));
  EXPECT_TRUE(replayShown()) << "after +";
  type({"-k", "KP_Subtract"});
  EXPECT_NEAR(width(snapshot()) / width(start), 1, 1e-3) << "keypad minus";
  type({"-k", "BackSpace"});
  EXPECT_TRUE(sameRectangle(snapshot(), plus)) << "Backspace is not the view before";
  EXPECT_EQ(processStderr(run), "");
}

// M and G change the model and the gradient of the frames and snapshots.
TEST_F(ExplorerTest, KeysChangeModelAndGradient) {
  const SnapshotContents start = snapshot();
  type({"m"});
  const SnapshotContents model = snapshot();
  EXPECT_EQ(model.model, (start.model + 1) % 8);
  EXPECT_TRUE(replayShown()) << "after M";
  type({"g"});
  const SnapshotContents colors = snapshot();
  EXPECT_NE(std::memcmp(&colors.gradient, &start.gradient, sizeof start.gradient), 0) << "G kept the gradient";
  EXPECT_TRUE(replayShown()) << "after G";
}

// C shows the map of c in a corner; a click there sets c to the c of the map
// pixel under the pointer, bit for bit; C twice more hides the map.
TEST_F(ExplorerTest, AClickInTheMapSetsC) {
  // The map the window shows, as the platform-free explorer makes it for the
  // client's settings (the defaults, model 3, the fixed c) at this size.
  SaverSettings settings;
  settings.model = 3;
  RunOptions options;
  options.fixedC = true;
  options.c = JuliaParameter{-0.5f, 0.3f};
  SaverRun reference;
  ASSERT_TRUE(startRun(reference, settings, options, 0, 0));
  Explorer ex;
  startExplorer(ex, reference);
  RunScreen screen;
  reshapeScreen(reference, screen, Width, Height);
  explorerReshape(ex, reference, screen);
  explorerEvent(ex, reference, RunEvent{.kind = RunEventKind::Key, .key = RunKey::C}, 0);
  explorerFrame(ex, reference, screen, 0, 0);
  const ScreenBox box = ex.mapBox;
  const EngineState map = ex.mapFrame.engine;
  stopRun(reference);
  ASSERT_GT(box.width, 16u);

  snapshot();  // the keyboard is there
  type({"c"});
  const int32_t column = static_cast<int32_t>(box.width / 3), row = static_cast<int32_t>(box.height / 4);
  sleepMs(300);
  if (!screenshotFolder().empty()) {
    // In colors (the next built-in gradient), with the numbers.
    type({"g"});
    type({"i"});
    sleepMs(300);
    Picture shown;
    std::string error;
    EXPECT_TRUE(capture(sway.session, {"-o", "X11-1"}, shown, error,
                        screenshotFolder() + "/wayland-explorer-map.png"))
        << error;
    type({"i"});
  }
  ASSERT_TRUE(pointerTo(box.x + column, box.y + row));
  ASSERT_TRUE(pointer("click 1"));
  type({"c"});
  type({"c"});
  const SnapshotContents chosen = snapshot();
  const JuliaParameter c = mapPixelParameter(map, static_cast<uint32_t>(column), static_cast<uint32_t>(row));
  EXPECT_EQ(chosen.cRe, c.re);
  EXPECT_EQ(chosen.cIm, c.im);
  EXPECT_TRUE(replayShown()) << "after the map's c";
  EXPECT_EQ(processStderr(run), "");
}

// At scale 2 the pointer's logical position is read in the buffer's pixels:
// the wheel zooms about the buffer pixel under it and a drag pans by the
// buffer pixels it covers (xdotool moves in the X server's pixels, which are
// the buffer's here).
class ScaledExplorerTest : public ExplorerTest {
 protected:
  ScaledExplorerTest() {
    Width = 1280;
    Height = 960;
    config = ScaledConfig;
  }
};

TEST_F(ScaledExplorerTest, PointerInTheBuffersPixels) {
  const SnapshotContents start = snapshot();
  ASSERT_TRUE(pointerTo(322, 242));
  ASSERT_TRUE(pointer("click 4"));
  const SnapshotContents wheeled = snapshot();
  EXPECT_NEAR(width(start) / width(wheeled), WheelZoom, 1e-3);
  EXPECT_NEAR(columnX(wheeled, 322), columnX(start, 322), spacing(wheeled));
  EXPECT_NEAR(rowY(wheeled, 242), rowY(start, 242), spacing(wheeled));
  EXPECT_TRUE(replayShown()) << "after the wheel";
  type({"-k", "Home"});
  drag(1, 601, 401, 681, 441);
  const SnapshotContents panned = snapshot();
  EXPECT_NEAR(columnX(panned, 681), columnX(start, 601), spacing(start) / 2);
  EXPECT_NEAR(rowY(panned, 441), rowY(start, 401), spacing(start) / 2);
  EXPECT_TRUE(replayShown()) << "after the pan";
  EXPECT_EQ(processStderr(run), "");
}

}  // namespace
