// vorlith-wayland --background under headless sway: the output shows
// vorlith-render's frame under the windows (a window on top covers its part
// of it, the rest is the wallpaper's), keys and clicks do not end it, and
// SIGTERM does.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/wayland/frames.h"
#include "tests/wayland/sway_session.h"

namespace {

const char* const Config =
    "output HEADLESS-1 mode 640x480 position 0 0\n"
    "default_border none\n"
    "default_floating_border none\n"
    "for_window [app_id=vorlith] floating enable, resize set 240 180, move position 300 200\n";

// The wallpaper's frame with the window's frame at (x, y) over it.
testing::AssertionResult showsComposite(const Picture& picture, const ReferenceFrame& wallpaper,
                                        const ReferenceFrame& window, uint32_t x, uint32_t y) {
  if (picture.width != wallpaper.width || picture.height != wallpaper.height) {
    return testing::AssertionFailure() << "the picture is " << picture.width << "x" << picture.height;
  }
  for (uint32_t j = 0; j < picture.height; ++j) {
    for (uint32_t i = 0; i < picture.width; ++i) {
      const bool inWindow = i >= x && i < x + window.width && j >= y && j < y + window.height;
      const uint32_t expected = inWindow ? window.rgb(i - x, j - y) : wallpaper.rgb(i, j);
      if (picture.rgb[static_cast<size_t>(j) * picture.width + i] != expected) {
        return testing::AssertionFailure() << "pixel (" << i << ", " << j << ") differs"
                                           << (inWindow ? ", in the window" : ", in the wallpaper");
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(BackgroundTest, WallpaperUnderAWindowTakesNoInput) {
  SwaySessionGuard sway;
  std::string error;
  ASSERT_TRUE(startSway(sway.session, SwayBackend::Headless, Config, error)) << error;
  const SwaySession& session = sway.session;
  const std::string gradient = sampleGradientFile();
  SessionProcess wallpaper = startInSession(
      session, client(session, {"--background", "--c", "-0.2,0.6", "--model", "5", "--iterations", "40", "--gradient",
                                gradient, "--fps", "30"}));
  ReferenceFrame frame;
  ASSERT_TRUE(renderReference("--c -0.2,0.6 --model 5 --it 40 --gradient " + gradient, 640, 480, frame, error))
      << error;
  ASSERT_TRUE(eventuallyShows(session, {"-o", "HEADLESS-1"}, frame)) << processStderr(wallpaper);

  // Keys go nowhere near it, and a click on it does nothing.
  runInSession(session, {"wtype", "q"});
  runInSession(session, {"wtype", "-k", "Escape"});
  runInSession(session, {"swaymsg", "seat seat0 cursor move 20 20, seat seat0 cursor press button1"});
  sleepMs(300);
  EXPECT_FALSE(processEnded(wallpaper)) << "input ended the wallpaper";

  // A window over it: the window's frame there, the wallpaper's around it.
  SessionProcess window = startInSession(session, client(session, {"--c", "0.3,0.02", "--model", "4"}));
  ReferenceFrame windowFrame;
  ASSERT_TRUE(renderReference("--c 0.3,0.02 --model 4", 240, 180, windowFrame, error)) << error;
  testing::AssertionResult shown = testing::AssertionFailure();
  eventually([&] {
    Picture picture;
    shown = capture(session, {"-o", "HEADLESS-1"}, picture, error)
                ? showsComposite(picture, frame, windowFrame, 300, 200)
                : testing::AssertionFailure() << error;
    return static_cast<bool>(shown);
  });
  EXPECT_TRUE(shown) << processStderr(window) << processStderr(wallpaper);
  if (!screenshotFolder().empty()) {
    Picture picture;
    EXPECT_TRUE(capture(session, {"-o", "HEADLESS-1"}, picture, error, screenshotFolder() + "/wayland-background.png"));
  }
  ASSERT_TRUE(endWith(window, SIGTERM));
  ASSERT_TRUE(endWith(wallpaper, SIGTERM));
  EXPECT_EQ(wallpaper.signal, SIGTERM);
  EXPECT_EQ(processStderr(wallpaper), "");
}

}  // namespace
