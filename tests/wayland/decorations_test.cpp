// The windows' decorations. sway offers xdg-decoration: it is asked, answers
// server-side and draws the title bar itself; the client draws none (no
// subsurface) and its surface holds the frame alone. weston offers none:
// libdecor's plugin draws the title bar with the window's title above the
// frame, and a click on its close button ends the window (exit 0) as q does,
// and cancels the settings window.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "tests/wayland/frames.h"
#include "tests/wayland/sway_session.h"
#include "ui/settings_window.h"

namespace {

const char* const RenderArgs = "--c -0.5,0.3 --model 3";
const std::vector<std::string> ClientArgs = {"--c", "-0.5,0.3", "--model", "3"};

bool treeHas(const SwaySession& session, const std::string& text) {
  std::string tree;
  return swaymsg(session, {"-t", "get_tree"}, &tree) && tree.find(text) != std::string::npos;
}

TEST(DecorationsTest, SwayDrawsThemServerSide) {
  SwaySessionGuard sway;
  std::string error;
  // sway's own default border: a title bar.
  ASSERT_TRUE(startSway(sway.session, SwayBackend::Headless, "output HEADLESS-1 mode 800x600 position 0 0\n", error))
      << error;
  const struct {
    const char* appId;
    std::vector<std::string> args;
  } windows[] = {{"vorlith", ClientArgs}, {"vorlith-settings", {"--configure"}}};
  for (const auto& w : windows) {
    SessionProcess run = startInSession(sway.session, client(sway.session, w.args), {{"WAYLAND_DEBUG", "1"}});
    ASSERT_TRUE(eventually([&] { return treeHas(sway.session, std::string("\"app_id\": \"") + w.appId + "\""); }))
        << w.appId << ": " << processStderr(run);
    static const std::regex serverSide("zxdg_toplevel_decoration_v1@[0-9]+\\.configure\\(2\\)");
    EXPECT_TRUE(eventually([&] { return std::regex_search(processStderr(run), serverSide); }, 5000))
        << w.appId << ": no server-side decoration";
    sleepMs(300);
    std::string tree;
    ASSERT_TRUE(swaymsg(sway.session, {"-t", "get_tree"}, &tree));
    const size_t at = tree.find(std::string("\"app_id\": \"") + w.appId + "\"");
    const size_t border = tree.rfind("\"border\": ", at);
    ASSERT_NE(border, std::string::npos);
    EXPECT_EQ(tree.substr(border, 18), "\"border\": \"normal\"") << w.appId;
    EXPECT_EQ(processStderr(run).find("get_subsurface("), std::string::npos)
        << w.appId << " draws decorations of its own";
    ASSERT_TRUE(swaymsg(sway.session, {std::string("[app_id=") + w.appId + "] kill"}));
    ASSERT_TRUE(waitForEnd(run, 5000)) << w.appId;
    EXPECT_EQ(run.exitCode, 0) << w.appId;
  }
}

class WestonTest : public testing::Test {
 protected:
  static constexpr uint32_t ScreenWidth = 1280, ScreenHeight = 1024;

  void SetUp() override {
#ifdef VORLITH_SANITIZED_BUILD
    // libdecor draws weston's title bar with its cairo plugin (pango,
    // fontconfig), which the sanitizers' slow unwinder, needed to tell
    // libdecor's own leak, takes minutes over; the native build tests it.
    GTEST_SKIP() << "libdecor's title bar is tested in the build without sanitizers";
#endif
    for (const char* tool : {"weston", "Xvfb", "xwd", "convert", "xdotool"}) {
      if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0) {
        GTEST_SKIP() << tool << " is missing";
      }
    }
    std::string error;
    ASSERT_TRUE(startWeston(weston.session, ScreenWidth, ScreenHeight, error)) << error;
    pointer("mousemove 1 1");
  }

  bool pointer(const std::string& actions) {
    const bool done = std::system(("DISPLAY=" + weston.session.xDisplay + " xdotool " + actions).c_str()) == 0;
    sleepMs(100);
    return done;
  }

  bool screen(Picture& picture, const std::string& keepAs = "") {
    const std::string path = weston.session.folder + "screen.png";
    const std::string command = "xwd -root -silent -display " + weston.session.xDisplay + " | convert xwd:- png:" + path;
    if (std::system(command.c_str()) != 0 || !decodePng(path, picture)) return false;
    if (!keepAs.empty()) std::filesystem::copy_file(path, keepAs, std::filesystem::copy_options::overwrite_existing);
    return true;
  }

  // Where a picture lies on the screen (weston places windows at random):
  // the offset at which points spread over it match, then all of it.
  static bool findPicture(const Picture& shown, const Picture& p, int32_t& left, int32_t& top) {
    for (uint32_t y = 0; y + p.height <= shown.height; ++y) {
      for (uint32_t x = 0; x + p.width <= shown.width; ++x) {
        bool all = true;
        for (uint32_t k = 1; k < 40 && all; ++k) {
          const uint32_t px = p.width * k / 40, py = p.height * ((k * 7) % 40) / 40;
          all = shown.rgb[static_cast<size_t>(y + py) * shown.width + x + px] == p.rgb[static_cast<size_t>(py) * p.width + px];
        }
        if (all && cropped(shown, x, y, p.width, p.height).rgb == p.rgb) {
          left = static_cast<int32_t>(x);
          top = static_cast<int32_t>(y);
          return true;
        }
      }
    }
    return false;
  }

  static Picture pictureOf(const ReferenceFrame& frame) {
    Picture p;
    p.width = frame.width;
    p.height = frame.height;
    for (uint32_t y = 0; y < frame.height; ++y) {
      for (uint32_t x = 0; x < frame.width; ++x) p.rgb.push_back(frame.rgb(x, y));
    }
    return p;
  }

  static Picture cropped(const Picture& p, int32_t x, int32_t y, uint32_t w, uint32_t h) {
    Picture c;
    c.width = w;
    c.height = h;
    for (uint32_t r = 0; r < h; ++r) {
      for (uint32_t k = 0; k < w; ++k) c.rgb.push_back(p.rgb[static_cast<size_t>(y + r) * p.width + x + k]);
    }
    return c;
  }

  // libdecor's title bar over the window's width above its content: drawn (not
  // the background), in more than one colour (the title).
  static testing::AssertionResult hasTitleBar(const Picture& shown, int32_t left, int32_t top, uint32_t width) {
    if (top < 16) return testing::AssertionFailure() << "no room above the window's content at " << top;
    size_t background = 0;
    std::vector<uint32_t> colors;
    for (int32_t y = top - 16; y < top - 2; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t c = shown.rgb[static_cast<size_t>(y) * shown.width + left + x];
        if (c == WestonBackground) ++background;
        if (colors.size() < 3 && std::find(colors.begin(), colors.end(), c) == colors.end()) colors.push_back(c);
      }
    }
    if (background != 0) return testing::AssertionFailure() << background << " background pixels over the window";
    if (colors.size() < 2) return testing::AssertionFailure() << "the bar above the window is one colour";
    return testing::AssertionSuccess();
  }

  // A click on the close button, at the bar's right end.
  bool clickClose(SessionProcess& run, int32_t left, int32_t top, uint32_t width) {
    const std::string x = std::to_string(left + static_cast<int32_t>(width) - 14), y = std::to_string(top - 12);
    return eventually(
        [&] {
          pointer("mousemove " + std::to_string(left + 40) + " " + std::to_string(top + 40));
          pointer("mousemove " + x + " " + y);
          pointer("click 1");
          return eventually([&] { return processEnded(run); }, 1000);
        },
        6000);
  }

  SwaySessionGuard weston;
};

TEST_F(WestonTest, ExplorerWindowHasATitleBarThatCloses) {
  ReferenceFrame frame;
  std::string error;
  ASSERT_TRUE(renderReference(RenderArgs, 800, 600, frame, error)) << error;
  SessionProcess run = startInSession(weston.session, client(weston.session, ClientArgs));
  int32_t left = 0, top = 0;
  Picture shown;
  const Picture expected = pictureOf(frame);
  ASSERT_TRUE(eventually([&] { return screen(shown) && findPicture(shown, expected, left, top); }))
      << "the 800x600 frame is not on the screen; " << processStderr(run);
  EXPECT_TRUE(hasTitleBar(shown, left, top, frame.width));
  ASSERT_TRUE(clickClose(run, left, top, frame.width)) << "the close button did not end it";
  EXPECT_EQ(run.exitCode, 0);
}

// The settings window at its preferred size, as the platform-free window
// draws it: its bar (the screenshot of it), and the close button is Cancel:
// exit 0, no settings file.
TEST_F(WestonTest, SettingsWindowHasATitleBarThatCancels) {
  const UiSize size = uiPreferredSize(1);
  ASSERT_LT(size.height + 40, ScreenHeight);
  SettingsWindow window;
  uiOpen(window, SaverSettings{}, SettingsWindowHost{}, size.width, size.height, 1);
  Picture drawn;
  drawn.width = size.width;
  drawn.height = size.height;
  drawn.rgb.assign(static_cast<size_t>(size.width) * size.height, 0);
  Canvas canvas{drawn.rgb.data(), size.width, size.height, size.width};
  ASSERT_TRUE(uiDraw(window, canvas));

  SessionProcess run = startInSession(weston.session, client(weston.session, {"--configure"}));
  int32_t left = 0, top = 0;
  Picture shown;
  ASSERT_TRUE(eventually([&] { return screen(shown) && findPicture(shown, drawn, left, top); }))
      << "the settings window is not on the screen; " << processStderr(run);
  EXPECT_TRUE(hasTitleBar(shown, left, top, size.width));
  if (!screenshotFolder().empty()) {
    // The window with its bar and a margin of the desktop.
    const int32_t x = std::max(left - 16, 0), y = std::max(top - 48, 0);
    const uint32_t w = std::min<uint32_t>(size.width + 32, shown.width - x);
    const uint32_t h = std::min<uint32_t>(size.height + 64, shown.height - y);
    const std::string path = screenshotFolder() + "/wayland-settings-weston.png";
    const std::string command = "convert png:" + weston.session.folder + "screen.png -crop " + std::to_string(w) + "x" +
                                std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) +
                                " +repage png:" + path;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  ASSERT_TRUE(clickClose(run, left, top, size.width)) << "the close button did not close it";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(processStderr(run), "");
  EXPECT_FALSE(std::filesystem::exists(weston.session.home + ".config/vorlith/settings.bin"));
}

}  // namespace
