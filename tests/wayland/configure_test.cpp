// vorlith-wayland --configure under sway's X11 backend on a private Xvfb
// (xdotool clicks, wtype types): the settings window tiled over the output,
// its controls where the platform-free window lays them out at that size.
// Save writes the settings file, which vorlith-wayland --saver then shows as
// vorlith-render draws those settings; a file name typed into the window
// saves the gradient there; Cancel and closing the window write nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>

#include "tests/wayland/frames.h"
#include "tests/wayland/sway_session.h"
#include "ui/settings_window.h"

namespace {

constexpr uint32_t Width = 1280, Height = 1024;

const char* const Config =
    "output X11-1 mode 1280x1024 position 0 0\n"
    "default_border none\n";

// Where the window's controls lie at the output's size, in its pixels.
struct Layout {
  SettingsWindow window;
  Layout() {
    uiOpen(window, SaverSettings{}, SettingsWindowHost{}, Width, Height, 1);
  }
  Point centre(const Rect& r) const { return Point{r.x + r.w / 2, r.y + r.h / 2}; }
  Point widget(WidgetKind kind, int index = 0, WindowAction action = WindowAction::None) const {
    const Widget* w = findWidget(window, kind, index, action);
    EXPECT_NE(w, nullptr);
    return w != nullptr ? centre(w->rect) : Point{1, 1};
  }
};

class ConfigureTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is missing";
    const UiSize least = uiMinimumSize(1);
    ASSERT_LE(least.height, Height);
    std::string error;
    ASSERT_TRUE(startSway(sway.session, SwayBackend::X11, Config, error)) << error;
    settingsFile = sway.session.home + ".config/vorlith/settings.bin";
  }

  SessionProcess configure() {
    SessionProcess run = startInSession(sway.session, client(sway.session, {"--configure"}));
    // Drawn once it shows the window's own colours over the whole output.
    EXPECT_TRUE(eventually([&] {
      Picture shown;
      std::string error;
      if (!capture(sway.session, {"-o", "X11-1"}, shown, error) || shown.width != Width) return false;
      return shown.rgb[static_cast<size_t>(Height / 2) * Width + 4] != 0;
    })) << processStderr(run);
    sleepMs(300);
    return run;
  }

  bool click(Point p) {
    const std::string command = "DISPLAY=" + sway.session.xDisplay + " xdotool mousemove " + std::to_string(p.x) +
                                " " + std::to_string(p.y) + " sleep 0.05 click 1";
    const bool done = std::system(command.c_str()) == 0;
    sleepMs(100);
    return done;
  }

  SwaySessionGuard sway;
  Layout layout;
  std::string settingsFile;
};

TEST_F(ConfigureTest, SaveWritesWhatTheSaverShows) {
  SessionProcess run = configure();
  ASSERT_TRUE(click(layout.centre(modelCellRect(layout.window, 5))));
  ASSERT_TRUE(click(layout.widget(WidgetKind::Button, 1, WindowAction::Preset)));  // ember
  ASSERT_TRUE(click(layout.widget(WidgetKind::Button, 0, WindowAction::Save)));
  ASSERT_TRUE(waitForEnd(run, 5000)) << "Save did not close the window";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(processStderr(run), "");
  ASSERT_TRUE(std::filesystem::exists(settingsFile));

  SessionProcess saver = startInSession(sway.session, client(sway.session, {"--saver", "--c", "-0.7,0.2"}));
  EXPECT_TRUE(eventuallyShowsOn(sway.session, "X11-1", "--c -0.7,0.2 --model 5 --gradient ember"))
      << processStderr(saver);
  ASSERT_TRUE(endWith(saver, SIGTERM));
}

// Text typed into the file name field reaches the window (xkb's UTF-8 of each
// key): Save gradient writes the file there, which vorlith-render reads.
TEST_F(ConfigureTest, TypedFileNameSavesTheGradient) {
  SessionProcess run = configure();
  const std::string path = sway.session.home + "typed.gradient";
  ASSERT_TRUE(click(layout.widget(WidgetKind::FileName)));
  std::vector<std::string> clear = {"wtype", "-k", "End"};
  for (int k = 0; k < 80; ++k) clear.insert(clear.end(), {"-k", "BackSpace"});
  ASSERT_EQ(runInSession(sway.session, clear).exitCode, 0);
  ASSERT_EQ(runInSession(sway.session, {"wtype", path}).exitCode, 0);
  sleepMs(200);
  ASSERT_TRUE(click(layout.widget(WidgetKind::Button, 0, WindowAction::SaveGradient)));
  EXPECT_TRUE(eventually([&] { return std::filesystem::exists(path); }, 5000)) << processStderr(run);
  const std::string command = std::string(VORLITH_RENDER_TOOL) + " --quiet --gradient " + path + " --palette >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_FALSE(processEnded(run));
  ASSERT_TRUE(click(layout.widget(WidgetKind::Button, 0, WindowAction::Cancel)));
  ASSERT_TRUE(waitForEnd(run, 5000));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(settingsFile));
}

TEST_F(ConfigureTest, CancelAndCloseWriteNothing) {
  const struct {
    const char* name;
    bool byButton;
  } endings[] = {{"Cancel", true}, {"close", false}};
  for (const auto& ending : endings) {
    SessionProcess run = configure();
    ASSERT_TRUE(click(layout.centre(modelCellRect(layout.window, 6)))) << ending.name;
    if (ending.byButton) {
      ASSERT_TRUE(click(layout.widget(WidgetKind::Button, 0, WindowAction::Cancel)));
    } else {
      ASSERT_TRUE(swaymsg(sway.session, {"[app_id=vorlith-settings] kill"}));
    }
    ASSERT_TRUE(waitForEnd(run, 5000)) << ending.name << " did not close the window";
    EXPECT_EQ(run.exitCode, 0) << ending.name;
    EXPECT_EQ(processStderr(run), "") << ending.name;
    EXPECT_FALSE(std::filesystem::exists(settingsFile)) << ending.name;
  }
}

}  // namespace
