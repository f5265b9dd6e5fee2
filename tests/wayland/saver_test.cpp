// vorlith-wayland --saver under headless sway with two outputs, one at scale
// 2: each output shows vorlith-render's frame at its physical size, also after
// a scale change; --output keeps it to one output; fullscreen windows instead
// of layer surfaces cover both too; a key ends it with exit 0; SIGTERM, SIGINT
// and SIGHUP end it at once, by that signal; a compositor that goes away ends
// it with one line and exit 1.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include "core/saver_settings.h"
#include "posix/settings_file_store.h"
#include "core/settings_store.h"
#include "gradient/gradient.h"
#include "tests/wayland/frames.h"
#include "tests/wayland/sway_session.h"

namespace {

// HEADLESS-2 comes from create_output and takes its mode and scale from here.
const char* const Config =
    "output HEADLESS-1 mode 640x480 position 0 0 scale 1\n"
    "output HEADLESS-2 mode 400x300 position 640 0 scale 2\n"
    "default_border none\n";

class SaverTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    if (!startSway(sway.session, SwayBackend::Headless, Config, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    swaymsg(sway.session, {"create_output"});
  }
  static void TearDownTestSuite() { stopSway(sway.session); }
  static SwaySessionGuard sway;
  const SwaySession& session() { return sway.session; }
};
SwaySessionGuard SaverTest::sway;

const std::vector<std::string> FixedC = {"--c", "0.25,-0.5"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST_F(SaverTest, EveryOutputShowsTheFrameAtItsPhysicalSize) {
  const std::string gradient = sampleGradientFile();
  const std::string renderArgs = "--c 0.25,-0.5 --model 5 --it 48 --gradient " + gradient;
  SessionProcess run = startInSession(
      session(),
      client(session(), with(FixedC, {"--saver", "--model", "5", "--iterations", "48", "--gradient", gradient})));
  ReferenceFrame big, small;
  std::string error;
  ASSERT_TRUE(renderReference(renderArgs, 640, 480, big, error)) << error;
  ASSERT_TRUE(renderReference(renderArgs, 400, 300, small, error)) << error;
  EXPECT_TRUE(eventuallyShows(session(), {"-o", "HEADLESS-1"}, big)) << processStderr(run);
  // 200x150 logical at scale 2: drawn in its 400x300 pixels.
  EXPECT_TRUE(eventuallyShows(session(), {"-o", "HEADLESS-2"}, small)) << processStderr(run);
  if (!screenshotFolder().empty()) {
    Picture all;
    EXPECT_TRUE(capture(session(), {"-s", "1"}, all, error, screenshotFolder() + "/wayland-saver.png")) << error;
  }

  // A scale change while it runs: the same pixels, now drawn at scale 2.
  ASSERT_TRUE(swaymsg(session(), {"output", "HEADLESS-1", "scale", "2"}));
  EXPECT_TRUE(eventuallyShows(session(), {"-o", "HEADLESS-1"}, big)) << "at scale 2; " << processStderr(run);
  ASSERT_TRUE(swaymsg(session(), {"output", "HEADLESS-1", "scale", "1"}));
  EXPECT_TRUE(eventuallyShows(session(), {"-o", "HEADLESS-1"}, big)) << "back at scale 1; " << processStderr(run);

  ASSERT_TRUE(endWith(run, SIGTERM));
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(processStderr(run), "");
}

TEST_F(SaverTest, OutputOptionCoversThatOutputOnly) {
  SessionProcess run =
      startInSession(session(), client(session(), with(FixedC, {"--saver", "--output", "HEADLESS-2"})));
  ReferenceFrame small, big;
  std::string error;
  ASSERT_TRUE(renderReference("--c 0.25,-0.5", 400, 300, small, error)) << error;
  ASSERT_TRUE(renderReference("--c 0.25,-0.5", 640, 480, big, error)) << error;
  EXPECT_TRUE(eventuallyShows(session(), {"-o", "HEADLESS-2"}, small)) << processStderr(run);
  Picture other;
  ASSERT_TRUE(capture(session(), {"-o", "HEADLESS-1"}, other, error)) << error;
  EXPECT_FALSE(showsFrame(other, big)) << "HEADLESS-1 is covered too";
  ASSERT_TRUE(endWith(run, SIGTERM));
  EXPECT_EQ(run.signal, SIGTERM);
}

// Without --c the animation runs: at zero amplitudes c stays 0. What no option
// gives comes from the X11 saver's settings file; what the options give wins.
TEST_F(SaverTest, SettingsFileAndAnimationAsTheX11Saver) {
  SaverSettings s;
  s.model = 6;
  s.it = 100;
  s.zoom = 20;
  const std::string gradient = sampleGradientFile();
  const std::string bytes = readFile(gradient);
  std::memcpy(&s.cols1, bytes.data(), sizeof s.cols1);
  SettingsFile file;
  file.path = session().home + ".config/vorlith/settings.bin";
  saveSettings(s, fileSettingsStore(file));
  // Written as root here: readable by the session's user.
  for (const std::string& path : {session().home + ".config", session().home + ".config/vorlith"}) {
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
  }
  ASSERT_EQ(::chmod(file.path.c_str(), 0644), 0);
  SessionProcess run = startInSession(
      session(), client(session(), {"--saver", "--model", "2", "--re-amplitude", "0", "--im-amplitude", "0"}));
  EXPECT_TRUE(eventuallyShowsOn(session(), "HEADLESS-1", "--c 0,0 --model 2 --it 100 --zoom 20 --gradient " + gradient))
      << processStderr(run);
  ASSERT_TRUE(endWith(run, SIGTERM));
  std::filesystem::remove_all(session().home + ".config/vorlith");
}

// Where wlr-layer-shell is not used: a fullscreen xdg-toplevel on each output.
TEST_F(SaverTest, FullscreenWindowsCoverEveryOutput) {
  SessionProcess run = startInSession(session(), client(session(), with(FixedC, {"--saver", "--fullscreen"})));
  EXPECT_TRUE(eventuallyShowsOn(session(), "HEADLESS-1", "--c 0.25,-0.5")) << processStderr(run);
  EXPECT_TRUE(eventuallyShowsOn(session(), "HEADLESS-2", "--c 0.25,-0.5")) << processStderr(run);
  ASSERT_TRUE(eventually(
      [&] {
        runInSession(session(), {"wtype", "x"});
        return eventually([&] { return processEnded(run); }, 1000);
      },
      10000))
      << "a key did not end it";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(processStderr(run), "");
}

TEST_F(SaverTest, KeyEndsItWithZero) {
  SessionProcess run = startInSession(session(), client(session(), with(FixedC, {"--saver"})));
  ASSERT_TRUE(eventuallyShowsOn(session(), "HEADLESS-1", "--c 0.25,-0.5")) << processStderr(run);
  // wtype's keyboard comes and goes with it: send until one key has landed.
  ASSERT_TRUE(eventually(
      [&] {
        runInSession(session(), {"wtype", "x"});
        return eventually([&] { return processEnded(run); }, 1000);
      },
      10000))
      << "a key did not end it";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(processStderr(run), "");
}

TEST_F(SaverTest, EndingSignalsEndItPromptlyByTheSignal) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SessionProcess run = startInSession(session(), client(session(), with(FixedC, {"--saver", "--fps", "1000"})));
    ASSERT_TRUE(eventuallyShowsOn(session(), "HEADLESS-1", "--c 0.25,-0.5")) << processStderr(run);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(endWith(run, signal, 3000)) << "signal " << signal;
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1000)) << "signal " << signal;
    EXPECT_EQ(run.signal, signal);
    EXPECT_EQ(processStderr(run), "");
  }
}

// Its own compositor, which this test kills.
TEST(SaverCompositorTest, CompositorGoingAwayEndsWithOneLine) {
  SwaySessionGuard sway;
  std::string error;
  ASSERT_TRUE(startSway(sway.session, SwayBackend::Headless, Config, error)) << error;
  SessionProcess run = startInSession(sway.session, client(sway.session, with(FixedC, {"--saver"})));
  ASSERT_TRUE(eventuallyShowsOn(sway.session, "HEADLESS-1", "--c 0.25,-0.5")) << processStderr(run);
  killSway(sway.session);
  ASSERT_TRUE(waitForEnd(run, 5000)) << "still running after the compositor went away";
  EXPECT_EQ(run.exitCode, 1);
  const std::string err = processStderr(run);
  EXPECT_TRUE(isOneMessage(err));
  EXPECT_NE(err.find("the compositor closed the connection"), std::string::npos) << err;
}

}  // namespace
