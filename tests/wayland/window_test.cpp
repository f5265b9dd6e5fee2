// vorlith-wayland in its own window under headless sway: tiled it fills the
// output with vorlith-render's frame; made floating and resized it shows the
// frame of the new size; F12 saves scrN.kwv and scrN.png of the shown frame
// into ~/Pictures/Vorlith as the X11 saver does; q, Escape and the close
// request end it with exit 0.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <iterator>
#include <regex>

#include "tests/wayland/frames.h"
#include "tests/wayland/sway_session.h"

namespace {

const char* const Config =
    "output HEADLESS-1 mode 640x480 position 0 0\n"
    "default_border none\n"
    "default_floating_border none\n";

class WindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    if (!startSway(sway.session, SwayBackend::Headless, Config, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
  }
  static void TearDownTestSuite() { stopSway(sway.session); }
  static SwaySessionGuard sway;
  const SwaySession& session() { return sway.session; }

  bool windowExists() {
    std::string tree;
    return swaymsg(session(), {"-t", "get_tree"}, &tree) && tree.find("\"app_id\": \"vorlith\"") != std::string::npos;
  }
};
SwaySessionGuard WindowTest::sway;

const char* const RenderArgs = "--c -0.5,0.3 --model 3";
const std::vector<std::string> ClientArgs = {"--c", "-0.5,0.3", "--model", "3"};

TEST_F(WindowTest, TiledAndResizedWindowShowsTheFrame) {
  SessionProcess run = startInSession(session(), client(session(), ClientArgs));
  ReferenceFrame frame;
  std::string error;
  ASSERT_TRUE(renderReference(RenderArgs, 640, 480, frame, error)) << error;
  EXPECT_TRUE(eventuallyShows(session(), {"-o", "HEADLESS-1"}, frame)) << processStderr(run);

  ASSERT_TRUE(swaymsg(session(), {"[app_id=vorlith] floating enable, resize set 300 200, move position 0 0"}));
  ASSERT_TRUE(renderReference(RenderArgs, 300, 200, frame, error)) << error;
  EXPECT_TRUE(eventuallyShows(session(), {"-g", "0,0 300x200"}, frame)) << "at 300x200; " << processStderr(run);
  ASSERT_TRUE(swaymsg(session(), {"[app_id=vorlith] resize set 251 163, move position 0 0"}));
  ASSERT_TRUE(renderReference(RenderArgs, 251, 163, frame, error)) << error;
  EXPECT_TRUE(eventuallyShows(session(), {"-g", "0,0 251x163"}, frame)) << "at 251x163; " << processStderr(run);

  ASSERT_TRUE(endWith(run, SIGTERM));
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(processStderr(run), "");
}

// Requests of one kind made so far, as WAYLAND_DEBUG logs them.
size_t requestCount(const SessionProcess& run, const std::regex& request) {
  const std::string log = processStderr(run);
  return static_cast<size_t>(std::distance(std::sregex_iterator(log.begin(), log.end(), request), std::sregex_iterator()));
}

// Resized over and over, the window keeps one pair of buffers (and pools) of
// its current size in the compositor: those of earlier sizes are destroyed.
TEST_F(WindowTest, ResizesKeepOneSetOfBuffers) {
  SessionProcess run = startInSession(session(), client(session(), ClientArgs), {{"WAYLAND_DEBUG", "1"}});
  ReferenceFrame frame;
  std::string error;
  ASSERT_TRUE(renderReference(RenderArgs, 640, 480, frame, error)) << error;
  ASSERT_TRUE(eventuallyShows(session(), {"-o", "HEADLESS-1"}, frame));
  ASSERT_TRUE(swaymsg(session(), {"[app_id=vorlith] floating enable, move position 0 0"}));
  const int sizes[][2] = {{300, 200}, {320, 241}, {251, 163}, {400, 300}, {199, 97}, {260, 180}};
  for (const auto& size : sizes) {
    ASSERT_TRUE(swaymsg(session(), {"[app_id=vorlith] resize set " + std::to_string(size[0]) + " " +
                                    std::to_string(size[1]) + ", move position 0 0"}));
    sleepMs(150);
  }
  ASSERT_TRUE(renderReference(RenderArgs, 260, 180, frame, error)) << error;
  ASSERT_TRUE(eventuallyShows(session(), {"-g", "0,0 260x180"}, frame)) << "at 260x180";
  static const std::regex createBuffer("-> wl_shm_pool@[0-9]+\\.create_buffer\\(");
  static const std::regex destroyBuffer("-> wl_buffer@[0-9]+\\.destroy\\(");
  static const std::regex createPool("-> wl_shm@[0-9]+\\.create_pool\\(");
  static const std::regex destroyPool("-> wl_shm_pool@[0-9]+\\.destroy\\(");
  EXPECT_TRUE(eventually([&] { return requestCount(run, createBuffer) <= requestCount(run, destroyBuffer) + 2; }, 5000))
      << requestCount(run, createBuffer) << " buffers made, " << requestCount(run, destroyBuffer) << " destroyed";
  EXPECT_GT(requestCount(run, destroyBuffer), 0u) << "the buffers of earlier sizes were never destroyed";
  EXPECT_LE(requestCount(run, createPool), requestCount(run, destroyPool) + 2)
      << requestCount(run, createPool) << " pools made, " << requestCount(run, destroyPool) << " destroyed";
  ASSERT_TRUE(endWith(run, SIGTERM));
  EXPECT_EQ(run.signal, SIGTERM);
}

TEST_F(WindowTest, F12SavesTheShownFrame) {
  const std::string pictures = session().home + "Pictures/Vorlith/";
  std::filesystem::remove_all(pictures);
  SessionProcess run = startInSession(session(), client(session(), ClientArgs));
  ReferenceFrame frame;
  std::string error;
  ASSERT_TRUE(renderReference(RenderArgs, 640, 480, frame, error)) << error;
  ASSERT_TRUE(eventuallyShows(session(), {"-o", "HEADLESS-1"}, frame)) << processStderr(run);

  std::string expectedOut;
  for (int n : {0, 1}) {
    const std::string base = pictures + "scr" + std::to_string(n);
    expectedOut += "saved " + base + ".kwv and " + base + ".png\n";
    // wtype's keyboard comes and goes with it: press until the line is there.
    ASSERT_TRUE(eventually(
        [&] {
          runInSession(session(), {"wtype", "-k", "F12"});
          return eventually([&] { return processStdout(run) == expectedOut; }, 1000);
        },
        10000))
        << "stdout: " << processStdout(run) << "stderr: " << processStderr(run);
    Picture picture;
    ASSERT_TRUE(decodePng(base + ".png", picture)) << base << ".png";
    EXPECT_TRUE(showsFrame(picture, frame)) << base << ".png";
    // The snapshot gives the same frame back through vorlith-render.
    const std::string folder = freshFolder("again");
    const std::string command = std::string(VORLITH_RENDER_TOOL) + " --quiet --snapshot " + base +
                                ".kwv --size 640x480 --raw " + folder + "frame.raw";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(readFile(folder + "frame.raw"), std::string(frame.indices.begin(), frame.indices.end()));
  }
  ASSERT_TRUE(endWith(run, SIGTERM));
  EXPECT_EQ(processStderr(run), "");
}

TEST_F(WindowTest, QEscapeAndCloseEndIt) {
  const struct {
    const char* name;
    std::vector<std::string> command;  // run in the session
  } endings[] = {
      {"q", {"wtype", "q"}},
      {"Escape", {"wtype", "-k", "Escape"}},
      {"close", {"swaymsg", "[app_id=vorlith] kill"}},
  };
  for (const auto& ending : endings) {
    SessionProcess run = startInSession(session(), client(session(), ClientArgs));
    ASSERT_TRUE(eventually([&] { return windowExists(); })) << processStderr(run);
    ASSERT_TRUE(eventuallyShowsOn(session(), "HEADLESS-1", RenderArgs)) << ending.name << "; " << processStderr(run);
    ASSERT_TRUE(eventually(
        [&] {
          runInSession(session(), ending.command);
          return eventually([&] { return processEnded(run); }, 1000);
        },
        10000))
        << ending.name << " did not end it";
    EXPECT_EQ(run.exitCode, 0) << ending.name;
    EXPECT_EQ(processStderr(run), "") << ending.name;
    EXPECT_TRUE(eventually([&] { return !windowExists(); }, 5000)) << ending.name;
  }
}

}  // namespace
