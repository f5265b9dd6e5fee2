// The pointer over vorlith-wayland, under sway's X11 backend on a private Xvfb
// (headless sway has no pointer to give its seat): over the saver the cursor
// is hidden, motion does not end it and a button press does, with exit 0; a
// wallpaper takes no clicks, and no pointer at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <regex>

#include "tests/wayland/frames.h"
#include "tests/wayland/sway_session.h"

namespace {

const char* const Config =
    "output X11-1 mode 640x480 position 0 0\n"
    "default_border none\n";

const char* const RenderArgs = "--c -0.7,0.2 --model 1";
const std::vector<std::string> ClientArgs = {"--c", "-0.7,0.2", "--model", "1"};

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is missing";
    std::string error;
    ASSERT_TRUE(startSway(sway.session, SwayBackend::X11, Config, error)) << error;
  }
  std::vector<std::string> saver() {
    std::vector<std::string> args = ClientArgs;
    args.push_back("--saver");
    return client(sway.session, args);
  }
  bool cursor(const std::string& what) { return swaymsg(sway.session, {"seat seat0 cursor " + what}); }
  SwaySessionGuard sway;
};

TEST_F(InputTest, MotionGoesOnAButtonPressEnds) {
  SessionProcess run = startInSession(sway.session, saver());
  ASSERT_TRUE(eventuallyShowsOn(sway.session, "X11-1", RenderArgs)) << processStderr(run);
  for (const char* move : {"move 10 10", "move 40 -5", "move -25 30", "set 300 200"}) {
    ASSERT_TRUE(cursor(move)) << move;
    sleepMs(100);
  }
  sleepMs(300);
  ASSERT_FALSE(processEnded(run)) << "motion ended it: " << processStderr(run);
  ASSERT_TRUE(cursor("press button1"));
  ASSERT_TRUE(waitForEnd(run, 5000)) << "a button press did not end it";
  cursor("release button1");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(processStderr(run), "");
}

// sway draws its cursor as the X server's cursor here, which no capture
// shows: the protocol log says whether the saver hid it, with the serial of
// the pointer's entry.
TEST_F(InputTest, CursorIsHiddenOverTheSaver) {
  SessionProcess run = startInSession(sway.session, saver(), {{"WAYLAND_DEBUG", "1"}});
  ASSERT_TRUE(eventuallyShowsOn(sway.session, "X11-1", RenderArgs)) << processStderr(run);
  ASSERT_TRUE(cursor("move 5 5"));
  static const std::regex hidden(
      "wl_pointer@([0-9]+)\\.enter\\(([0-9]+), wl_surface@[0-9]+,[^\\n]*\\n(.*\\n)*?"
      ".*-> wl_pointer@\\1\\.set_cursor\\(\\2, nil, 0, 0\\)");
  EXPECT_TRUE(eventually([&] {
    const std::string log = processStderr(run);
    return std::regex_search(log, hidden);
  }, 5000)) << "no null cursor after the pointer entered";
  ASSERT_TRUE(endWith(run, SIGTERM));
  EXPECT_EQ(run.signal, SIGTERM);
}

// Every surface the wallpaper commits has an empty input region, so the
// pointer never gives it focus, and it binds no seat: no pointer at all, not
// only none that ends it. The protocol log shows both.
TEST_F(InputTest, WallpaperTakesNoPointerAtAll) {
  std::vector<std::string> args = ClientArgs;
  args.push_back("--background");
  SessionProcess run = startInSession(sway.session, client(sway.session, args), {{"WAYLAND_DEBUG", "1"}});
  ASSERT_TRUE(eventuallyShowsOn(sway.session, "X11-1", RenderArgs)) << processStderr(run);
  for (const char* move : {"move 10 10", "set 300 200", "press button1", "release button1"}) ASSERT_TRUE(cursor(move));
  sleepMs(300);
  ASSERT_TRUE(endWith(run, SIGTERM));
  const std::string log = processStderr(run);
  static const std::regex surface("-> wl_compositor@[0-9]+\\.create_surface\\(new id wl_surface@([0-9]+)\\)");
  size_t surfaces = 0;
  for (auto at = std::sregex_iterator(log.begin(), log.end(), surface); at != std::sregex_iterator(); ++at) {
    ++surfaces;
    const std::string id = (*at)[1];
    std::smatch region;
    const std::regex setRegion("-> wl_surface@" + id + "\\.set_input_region\\(wl_region@([0-9]+)\\)");
    ASSERT_TRUE(std::regex_search(log, region, setRegion)) << "wl_surface@" << id << " keeps the whole input region";
    EXPECT_EQ(log.find("-> wl_region@" + std::string(region[1]) + ".add("), std::string::npos)
        << "the input region of wl_surface@" << id << " is not empty";
  }
  EXPECT_GE(surfaces, 1u);
  EXPECT_FALSE(std::regex_search(log, std::regex("-> wl_registry@[0-9]+\\.bind\\([0-9]+, \"wl_seat\"")))
      << "the wallpaper binds a seat";
  EXPECT_EQ(log.find("wl_pointer@"), std::string::npos) << "the wallpaper has a pointer";
}

TEST_F(InputTest, WallpaperTakesNoClicks) {
  std::vector<std::string> args = ClientArgs;
  args.push_back("--background");
  SessionProcess run = startInSession(sway.session, client(sway.session, args));
  ASSERT_TRUE(eventuallyShowsOn(sway.session, "X11-1", RenderArgs)) << processStderr(run);
  ASSERT_TRUE(cursor("move 10 10"));
  ASSERT_TRUE(cursor("press button1"));
  ASSERT_TRUE(cursor("release button1"));
  sleepMs(500);
  EXPECT_FALSE(processEnded(run)) << "a click ended the wallpaper: " << processStderr(run);
  ASSERT_TRUE(endWith(run, SIGTERM));
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(processStderr(run), "");
}

}  // namespace
