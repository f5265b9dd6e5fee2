// vorlith --configure on the test's Xvfb, used with the pointer and keys
// through XTEST: Save writes the settings file, whose settings the saver then
// shows (vorlith-render's frame of the same settings); Cancel, Escape and the
// close button write nothing.
// GoogleTest and the project's headers before Xlib, whose macros (None, Bool)
// would break their names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/saver_settings.h"
#include "core/settings_store.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"
#include "posix/settings_file_store.h"
#include "ui/painter.h"
#include "ui/settings_window.h"
#include "tests/x11/hack_process.h"
#include "tests/x11/reference_frames.h"
#include "tests/x11/test_windows.h"
#include "tests/x11/user_input.h"

#include <signal.h>

namespace {

int presetIndex(const char* name) {
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    if (std::strcmp(gradientPresets[i].name, name) == 0) return static_cast<int>(i);
  }
  return -1;
}

Gradient presetGradient(const char* name) {
  Gradient g{};
  std::string error;
  parseGradientText(gradientPresets[presetIndex(name)].text, g, error);
  return g;
}

std::string centre(const Rect& r) { return std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2); }

// The window run as a user runs it, and where its controls are: the same
// layout made here at the window's size.
class SettingsWindowTest : public testing::Test {
 protected:
  void open(const EnvironmentChanges& environment = {}) {
    run_ = startHack({"--configure"}, environment);
    window_ = findWindowNamed("Vorlith settings");
    ASSERT_NE(window_, 0u) << hackStderr(run_);
    focusWindow(window_);
    ASSERT_TRUE(windowSize(window_, width_, height_));
    const UiSize preferred = uiPreferredSize(1);
    EXPECT_EQ(width_, preferred.width);
    EXPECT_EQ(height_, preferred.height);
    uiOpen(layout_, SaverSettings{}, SettingsWindowHost{}, width_, height_, 1);
    // Drawn: the window's own black is gone.
    ASSERT_TRUE(eventually([&] { return showsOtherThan(window_, 0); })) << hackStderr(run_);
  }

  void click(const Rect& r) { ASSERT_TRUE(xdotool("mousemove " + centre(r) + " click 1")); }

  SliderParts slider(SettingRow row) {
    const Widget* w = findWidget(layout_, WidgetKind::Slider, row);
    EXPECT_NE(w, nullptr);
    return sliderParts(w->rect, 96);
  }

  const Rect& button(WindowAction action, int index = 0) {
    const Widget* w = findWidget(layout_, WidgetKind::Button, index, action);
    EXPECT_NE(w, nullptr);
    return w->rect;
  }

  // The window takes what it is sent before it is asked for more: the next
  // click waits until this one has been drawn.
  void settle() {
    WindowPicture a, b;
    eventually([&] {
      const bool same = captureWindow(window_, a) && captureWindow(window_, b) && a.rgb == b.rgb;
      if (!same) sleepMs(50);
      return same;
    });
  }

  HackProcess run_;
  Window window_ = 0;
  uint32_t width_ = 0, height_ = 0;
  SettingsWindow layout_;
};

TEST_F(SettingsWindowTest, SaveWritesTheSettingsTheSaverShows) {
  ASSERT_NO_FATAL_FAILURE(open());
  click(modelCellRect(layout_, 5));
  // Three clicks on the limit's +; the zoom typed; both reaches to their least.
  for (int k = 0; k < 3; ++k) click(slider(ItRow).plus);
  click(slider(ZoomRow).minus);
  ASSERT_TRUE(xdotool("type 55"));
  ASSERT_TRUE(xdotool("key Return"));
  click(slider(AmpReRow).plus);
  ASSERT_TRUE(xdotool("key Home"));
  click(slider(AmpImRow).plus);
  ASSERT_TRUE(xdotool("key KP_Home"));
  click(button(WindowAction::Preset, presetIndex("ember")));
  settle();
  if (!screenshotFolder().empty()) {
    WindowPicture shown;
    ASSERT_TRUE(captureWindow(window_, shown));
    EXPECT_TRUE(writePicturePng(screenshotFolder() + "/x11-settings.png", shown));
  }
  click(button(WindowAction::Save));
  ASSERT_TRUE(waitForHackEnd(run_));
  EXPECT_EQ(run_.exitCode, 0) << hackStderr(run_);
  const std::string config = run_.home + "/.config";
  const std::string path = config + "/vorlith/settings.bin";
  EXPECT_EQ(hackStdout(run_), "saved " + path + "\n");
  EXPECT_EQ(hackStderr(run_), "");

  SettingsFile file;
  file.path = path;
  SaverSettings stored;
  loadSettings(stored, fileSettingsStore(file));
  EXPECT_TRUE(file.failure.empty()) << file.failure;
  EXPECT_EQ(stored.model, 5u);
  EXPECT_EQ(stored.it, 35u);
  EXPECT_EQ(stored.zoom, 55u);
  EXPECT_EQ(stored.a_re, 0u);
  EXPECT_EQ(stored.a_im, 0u);
  EXPECT_EQ(stored.s_re, SaverSettings{}.s_re);
  EXPECT_EQ(stored.s_im, SaverSettings{}.s_im);
  const Gradient ember = presetGradient("ember");
  EXPECT_EQ(std::memcmp(&stored.cols1, &ember, sizeof ember), 0);

  // The saver with nothing but that settings file: its frame (c stays 0).
  HackProcess saver = startHack({}, {{"XDG_CONFIG_HOME", config}});
  const Window shown = findWindowNamed("Vorlith");
  ASSERT_NE(shown, 0u) << hackStderr(saver);
  ReferenceFrame frame;
  std::string error;
  ASSERT_TRUE(renderReference("--model 5 --it 35 --zoom 55 --gradient ember", 800, 600, frame, error)) << error;
  EXPECT_TRUE(eventuallyShows(shown, frame)) << hackStderr(saver);
  ASSERT_TRUE(endHackWith(saver, SIGTERM));
  EXPECT_EQ(hackStderr(saver), "");
}

enum class Leaving { CancelButton, EscapeKey, CloseButton };

struct CancelCase {
  const char* name;
  Leaving leaving;
  bool fileBefore;  // a settings file is there already
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class SettingsCancelTest : public SettingsWindowTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(SettingsCancelTest, WritesNothing) {
  const CancelCase& c = GetParam();
  const std::string config = freshFolder("config") + "conf";
  const std::string path = config + "/vorlith/settings.bin";
  std::string before;
  if (c.fileBefore) {
    SaverSettings s;
    s.model = 6;
    s.it = 100;
    SettingsFile file;
    file.path = path;
    saveSettings(s, fileSettingsStore(file));
    before = readFile(path);
    ASSERT_FALSE(before.empty());
  }
  ASSERT_NO_FATAL_FAILURE(open({{"XDG_CONFIG_HOME", config}}));
  // A change that Save would have written.
  click(modelCellRect(layout_, 1));
  click(slider(ItRow).plus);
  settle();
  switch (c.leaving) {
    case Leaving::CancelButton: click(button(WindowAction::Cancel)); break;
    case Leaving::EscapeKey: ASSERT_TRUE(xdotool("key Escape")); break;
    case Leaving::CloseButton: sendDeleteWindow(window_); break;
  }
  ASSERT_TRUE(waitForHackEnd(run_));
  EXPECT_EQ(run_.exitCode, 0) << hackStderr(run_);
  EXPECT_EQ(hackStdout(run_), "");
  EXPECT_EQ(hackStderr(run_), "");
  if (c.fileBefore) {
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config + "/vorlith"), {}), 1);
  } else {
    EXPECT_FALSE(std::filesystem::exists(config)) << "made " << config;
  }
}

const CancelCase cancelCases[] = {
    {"cancel_button", Leaving::CancelButton, false},
    {"escape_key", Leaving::EscapeKey, true},
    {"close_button", Leaving::CloseButton, false},
    {"close_button_over_a_file", Leaving::CloseButton, true},
};

INSTANTIATE_TEST_SUITE_P(Leaving, SettingsCancelTest, testing::ValuesIn(cancelCases),
                         [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// Options beside --configure would be lost or saved unseen: refused.
TEST(SettingsOptionsTest, ConfigureTakesNoOtherOption) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--configure", "--model", "2"}, {"--root", "--configure"}}) {
    HackProcess run = startHack(args);
    ASSERT_TRUE(waitForHackEnd(run));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(hackStderr(run), "vorlith: --configure takes no other option (see vorlith --help)\n");
    EXPECT_FALSE(std::filesystem::exists(run.home + "/.config"));
  }
}

}  // namespace
