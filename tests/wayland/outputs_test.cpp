// Outputs that come and go while vorlith-wayland runs, under a sway whose
// outputs are windows of a parent sway (headless sway cannot disable one):
// a new output gets its surface and the frame, a removed one loses it and the
// others go on, the saver outlives having no output at all and covers the next
// one. A wallpaper draws only while its output is shown: when the parent hides
// the output's window, frame callbacks stop and so do its frames.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>

#include "tests/wayland/frames.h"
#include "tests/wayland/sway_session.h"

namespace {

class OutputsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(startSway(parent.session, SwayBackend::Headless, "output HEADLESS-1 mode 1280x720\n", error)) << error;
    ASSERT_TRUE(startSway(nested.session, SwayBackend::Nested, "default_border none\n", error, &parent.session))
        << error;
  }
  bool hasOutput(const std::string& name) {
    uint32_t w = 0, h = 0;
    return outputSize(nested.session, name, w, h);
  }
  // Closes the parent's window that is the nested sway's output `name`.
  bool closeOutput(const std::string& name) {
    return swaymsg(parent.session, {"[title=\"wlroots - " + name + "\"] kill"}) &&
           eventually([&] { return !hasOutput(name); }, 5000);
  }
  SwaySessionGuard parent;
  SwaySessionGuard nested;
};

const char* const RenderArgs = "--c 0.25,-0.5 --model 6";

TEST_F(OutputsTest, OutputsComingAndGoingGetAndLoseTheirSurfaces) {
  const SwaySession& session = nested.session;
  SessionProcess run = startInSession(session, client(session, {"--saver", "--c", "0.25,-0.5", "--model", "6"}));
  EXPECT_TRUE(eventuallyShowsOn(session, "WL-1", RenderArgs)) << processStderr(run);

  ASSERT_TRUE(swaymsg(session, {"create_output"}));
  EXPECT_TRUE(eventuallyShowsOn(session, "WL-2", RenderArgs)) << processStderr(run);
  // WL-1's window is narrower now: its frame follows.
  EXPECT_TRUE(eventuallyShowsOn(session, "WL-1", RenderArgs)) << processStderr(run);

  ASSERT_TRUE(closeOutput("WL-1"));
  EXPECT_TRUE(eventuallyShowsOn(session, "WL-2", RenderArgs)) << processStderr(run);
  ASSERT_TRUE(closeOutput("WL-2"));
  sleepMs(500);
  ASSERT_FALSE(processEnded(run)) << "it ended with the last output: " << processStderr(run);

  ASSERT_TRUE(swaymsg(session, {"create_output"}));
  EXPECT_TRUE(eventuallyShowsOn(session, "WL-3", RenderArgs)) << processStderr(run);
  ASSERT_TRUE(endWith(run, SIGTERM));
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(processStderr(run), "");
}

// --output NAME before there is such an output: one line says which outputs
// there are and that it waits; the output, once made, is covered.
TEST_F(OutputsTest, MissingOutputIsToldAndWaitedFor) {
  const SwaySession& session = nested.session;
  SessionProcess run =
      startInSession(session, client(session, {"--saver", "--output", "WL-2", "--c", "0.25,-0.5", "--model", "6"}));
  const std::string told = "vorlith-wayland: no output is named WL-2 (the outputs: WL-1); waiting for it\n";
  EXPECT_TRUE(eventually([&] { return processStderr(run) == told; }, 5000)) << processStderr(run);
  sleepMs(300);
  ASSERT_FALSE(processEnded(run)) << processStderr(run);
  ASSERT_TRUE(swaymsg(session, {"create_output"}));
  EXPECT_TRUE(eventuallyShowsOn(session, "WL-2", RenderArgs)) << processStderr(run);
  ASSERT_TRUE(endWith(run, SIGTERM));
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(processStderr(run), told);
}

// Frames committed so far, as WAYLAND_DEBUG logs its requests.
size_t attachCount(const SessionProcess& run) {
  static const std::regex attach("-> wl_surface@[0-9]+\\.attach\\(");
  const std::string log = processStderr(run);
  const auto attaches = std::distance(std::sregex_iterator(log.begin(), log.end(), attach), std::sregex_iterator());
  return static_cast<size_t>(attaches);
}

TEST_F(OutputsTest, WallpaperDrawsOnlyWhileItsOutputIsShown) {
  const SwaySession& session = nested.session;
  SessionProcess run = startInSession(session, client(session, {"--background", "--c", "0.25,-0.5", "--model", "6",
                                                                 "--fps", "50"}),
                                      {{"WAYLAND_DEBUG", "1"}});
  ASSERT_TRUE(eventuallyShowsOn(session, "WL-1", RenderArgs));
  ASSERT_TRUE(eventually([&] { return attachCount(run) >= 10; })) << "it does not go on drawing";

  // The output's window onto a workspace the parent does not show.
  ASSERT_TRUE(swaymsg(parent.session, {"[title=\"wlroots - WL-1\"] move to workspace 2"}));
  sleepMs(300);  // what was asked for before still arrives
  const size_t hidden = attachCount(run);
  sleepMs(1000);
  EXPECT_LE(attachCount(run), hidden + 1) << "frames were drawn while the output was hidden";

  ASSERT_TRUE(swaymsg(parent.session, {"workspace 2"}));
  EXPECT_TRUE(eventually([&] { return attachCount(run) >= hidden + 10; })) << "it did not draw again once shown";
  ASSERT_TRUE(endWith(run, SIGTERM));
  EXPECT_EQ(run.signal, SIGTERM);
}

}  // namespace
