// The real vorlith on the test's Xvfb, with both amplitudes 0 (a constant
// c = 0): every window it draws into shows vorlith-render's frame at the
// window's size through the palette, pixel for pixel, and after a resize the
// frame of the new size. MIT-SHM is in use where the server offers it; where
// it cannot be used the frames are the same.
// GoogleTest before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>

#include "core/saver_settings.h"
#include "posix/settings_file_store.h"
#include "core/settings_store.h"
#include "tests/x11/hack_process.h"
#include "tests/x11/reference_frames.h"
#include "tests/x11/shm_segments.h"
#include "tests/x11/test_windows.h"
#include "tests/x11/xvfb_server.h"

namespace {

enum class Target { OwnWindow, WindowIdDecimal, WindowIdHex, ScreensaverWindow, RootWindow, Depth32Window };

struct FrameCase {
  const char* name;
  Target target;
  std::vector<std::string> args;  // beside the target and the zero amplitudes
  std::string renderArgs;         // the same frame for vorlith-render
  uint32_t width, height;         // of a window the test makes
  uint32_t resizedWidth, resizedHeight;  // 0: no resize
};

// Failures name the case, not its bytes.
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

std::string hex(Window w) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%lx", w);
  return text;
}

// A gradient record unlike the default one: three stops, sinusoidal.
Gradient sampleGradient() {
  Gradient g = defaultGradient();
  g.interpolation = Sinusoidal;
  g.startColor = 0x000020;
  g.endColor = 0xFFF0C0;
  g.stopCount = 3;
  g.stops[0] = {0x8000A0, 0.25f};
  g.stops[1] = {0xFF4000, 0.5f};
  g.stops[2] = {0x20FF80, 0.8f};
  return g;
}

std::string gradientFile(const Gradient& g) {
  const std::string path = freshFolder("gradient") + "sample.gradient";
  writeFile(path, std::string(reinterpret_cast<const char*>(&g), sizeof g));
  return path;
}

// Runs one case: the frame at the first size, then after the resize.
void checkFrames(const FrameCase& c, const EnvironmentChanges& extraEnvironment = {},
                 const std::vector<std::string>& prefix = {}, bool expectSharedMemory = true) {
  Window window = 0;
  uint32_t width = c.width, height = c.height;
  std::vector<std::string> args = c.args;
  EnvironmentChanges environment = extraEnvironment;
  args.insert(args.end(), {"--re-amplitude", "0", "--im-amplitude", "0", "--delay", "20000"});
  switch (c.target) {
    case Target::OwnWindow: break;
    case Target::WindowIdDecimal:
      window = createTestWindow(850, 40, width, height);
      args.insert(args.end(), {"--window-id", std::to_string(window)});
      break;
    case Target::WindowIdHex:
      window = createTestWindow(850, 40, width, height);
      args.insert(args.end(), {"-window-id", hex(window)});
      break;
    case Target::ScreensaverWindow:
      window = createTestWindow(850, 40, width, height);
      args.insert(args.end(), {"--root"});
      environment.push_back({"XSCREENSAVER_WINDOW", hex(window)});
      break;
    case Target::RootWindow:
      window = DefaultRootWindow(testDisplay());
      args.insert(args.end(), {"--root"});
      break;
    case Target::Depth32Window:
      window = createTestWindow(850, 40, width, height, 32);
      args.insert(args.end(), {"--window-id", hex(window)});
      break;
  }
  HackProcess run = startHack(args, environment, prefix);
  if (c.target == Target::OwnWindow) {
    window = findWindowNamed("Vorlith");
    ASSERT_NE(window, 0u) << hackStderr(run);
  }
  ASSERT_TRUE(windowSize(window, width, height));

  ReferenceFrame frame;
  std::string error;
  ASSERT_TRUE(renderReference(c.renderArgs, width, height, frame, error)) << error;
  EXPECT_TRUE(eventuallyShows(window, frame)) << "at " << width << "x" << height << "; " << hackStderr(run);
  if (expectSharedMemory) {
    EXPECT_FALSE(segmentsCreatedBy(run.pid).empty()) << "no shared-memory segment while it draws";
  }

  if (c.resizedWidth != 0) {
    resizeTestWindow(window, c.resizedWidth, c.resizedHeight);
    ASSERT_TRUE(renderReference(c.renderArgs, c.resizedWidth, c.resizedHeight, frame, error)) << error;
    EXPECT_TRUE(eventuallyShows(window, frame)) << "after the resize to " << c.resizedWidth << "x" << c.resizedHeight
                                                << "; " << hackStderr(run);
    // The window holds one segment at a time: the old size's is let go.
    if (expectSharedMemory) {
      for (int k = 0; k < 3; ++k) {
        resizeTestWindow(window, c.resizedWidth - 2 * k - 1, c.resizedHeight + k + 1);
        sleepMs(100);
      }
      resizeTestWindow(window, c.resizedWidth, c.resizedHeight);
      EXPECT_TRUE(eventuallyShows(window, frame)) << "after resizes back to " << c.resizedWidth << "x" << c.resizedHeight;
      const pid_t drawing = run.pid;
      EXPECT_TRUE(eventually([&] { return segmentsCreatedBy(drawing).size() == 1; }, 5000))
          << segmentsCreatedBy(drawing).size() << " segments after four resizes";
    }
  }
  const pid_t pid = run.pid;
  ASSERT_TRUE(endHackWith(run, SIGTERM));
  EXPECT_EQ(run.exitCode, 128 + SIGTERM) << hackStderr(run);
  EXPECT_TRUE(eventually([&] { return segmentsCreatedBy(pid).empty(); }, 10000));
  if (c.target != Target::OwnWindow && c.target != Target::RootWindow) destroyTestWindow(window);
}

class FramesTest : public testing::TestWithParam<FrameCase> {};

TEST_P(FramesTest, WindowShowsTheRenderedFrame) { checkFrames(GetParam()); }

const FrameCase frameCases[] = {
    {"own_window", Target::OwnWindow, {}, "--model 3 --it 32 --zoom 40", 0, 0, 517, 333},
    {"window_id_decimal", Target::WindowIdDecimal, {"--model", "0", "--iterations", "255", "--zoom", "60"},
     "--model 0 --it 255 --zoom 60", 321, 203, 250, 190},
    {"window_id_hex_single_dash", Target::WindowIdHex, {"-model", "7", "-iterations", "48", "-zoom=100"},
     "--model 7 --it 48 --zoom 100", 160, 120, 203, 161},
    {"screensaver_window", Target::ScreensaverWindow, {"--model", "5", "--zoom", "0", "--threads", "1"},
     "--model 5 --zoom 0", 300, 200, 310, 231},
    {"root_window", Target::RootWindow, {"--model", "1", "--iterations", "64"}, "--model 1 --it 64", 0, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Targets, FramesTest, testing::ValuesIn(frameCases),
                         [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// A 32-bit (ARGB) window: the pixels carry an opaque alpha the masks leave out.
TEST(FramesDepthTest, ThirtyTwoBitWindowShowsTheFrame) {
  if (!hasVisualOfDepth(32)) GTEST_SKIP() << "the server has no 32-bit TrueColor visual";
  checkFrames({"depth32", Target::Depth32Window, {"--model", "4"}, "--model 4", 240, 180, 0, 0});
}

// The gradient of --gradient colors the frame.
TEST(FramesSettingsTest, GradientOptionColorsTheFrame) {
  const std::string gradient = gradientFile(sampleGradient());
  checkFrames({"gradient", Target::WindowIdHex, {"--model", "2", "--iterations", "90", "--gradient", gradient},
               "--model 2 --it 90 --gradient " + gradient, 200, 150, 0, 0});
}

// A built-in gradient by name; a text file colors the frame as its record does.
TEST(FramesSettingsTest, GradientByNameOrAsTextColorsTheFrame) {
  checkFrames({"gradient_name", Target::WindowIdDecimal, {"--model", "2", "--iterations", "90", "--gradient", "ember"},
               "--model 2 --it 90 --gradient ember", 200, 150, 0, 0});
  const std::string text = freshFolder("gradient") + "sample.txt";
  writeFile(text, "start #000020\nend #FFF0C0\ninterpolation sinusoidal\n0.25 #8000a0\n0.5 #ff4000\n0.8 #20ff80\n");
  checkFrames({"gradient_text", Target::WindowIdHex, {"--model", "2", "--iterations", "90", "--gradient", text},
               "--model 2 --it 90 --gradient " + gradientFile(sampleGradient()), 200, 150, 0, 0});
}

// What no option gives comes from the settings file; what the options give wins.
TEST(FramesSettingsTest, SettingsFileGivesWhatNoOptionGives) {
  const std::string config = freshFolder("config");
  SaverSettings s;
  s.model = 6;
  s.it = 100;
  s.zoom = 20;
  s.cols1 = sampleGradient();
  SettingsFile file;
  file.path = config + "vorlith/settings.bin";
  saveSettings(s, fileSettingsStore(file));
  ASSERT_TRUE(std::filesystem::exists(file.path));
  const std::string gradient = gradientFile(s.cols1);
  checkFrames({"settings_file", Target::WindowIdDecimal, {"--model", "2"}, "--model 2 --it 100 --zoom 20 --gradient " + gradient,
               220, 160, 0, 0},
              {{"XDG_CONFIG_HOME", config}});
}

// A server without MIT-SHM: the same frames through XPutImage.
TEST(FramesFallbackTest, ServerWithoutSharedMemoryShowsTheFrame) {
  XvfbServer plain;
  std::string error;
  ASSERT_TRUE(startXvfb(plain, "640x480x24", {"-extension", "MIT-SHM"}, error)) << error;
  const std::string display = plain.display;
  HackProcess run = startHack({"--root", "--model", "3", "--re-amplitude", "0", "--im-amplitude", "0"},
                              {{"DISPLAY", display}});
  ReferenceFrame frame;
  ASSERT_TRUE(renderReference("--model 3", 640, 480, frame, error)) << error;
  // The test's own connection is to the other server: read this one's root with its own.
  Display* other = XOpenDisplay(display.c_str());
  ASSERT_NE(other, nullptr);
  testing::AssertionResult shown = testing::AssertionFailure();
  eventually([&] {
    XImage* image = XGetImage(other, DefaultRootWindow(other), 0, 0, 640, 480, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    WindowPicture picture;
    picture.width = 640;
    picture.height = 480;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) picture.rgb.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    }
    XDestroyImage(image);
    shown = showsFrame(picture, frame);
    return static_cast<bool>(shown);
  });
  EXPECT_TRUE(shown) << hackStderr(run);
  EXPECT_TRUE(segmentsCreatedBy(run.pid).empty()) << "a segment although the server offers no MIT-SHM";
  ASSERT_TRUE(endHackWith(run, SIGTERM));
  EXPECT_EQ(run.exitCode, 128 + SIGTERM) << hackStderr(run);
  XCloseDisplay(other);
  stopXvfb(plain);
}

// MIT-SHM offered but our segments are out of the server's reach, as on a
// remote server: here, vorlith in an IPC namespace of its own. The attach
// fails, and the frames come through XPutImage.
TEST(FramesFallbackTest, FailedAttachFallsBackToPlainImages) {
  if (std::system("unshare --ipc true >/dev/null 2>&1") != 0) GTEST_SKIP() << "unshare --ipc is not permitted here";
  checkFrames({"unshared", Target::WindowIdDecimal, {"--model", "3", "--iterations", "40"}, "--model 3 --it 40", 256,
               192, 200, 150},
              {}, {"unshare", "--ipc"}, false);
}

}  // namespace
