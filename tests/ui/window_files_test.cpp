// The built-in gradients, and loading and saving a gradient file through the
// host's files, from the window.
#include <gtest/gtest.h>

#include <cstring>

#include "gradient/gradient_file.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"
#include "tests/ui/window_fixture.h"

namespace {

bool same(const Gradient& a, const Gradient& b) { return std::memcmp(&a, &b, sizeof(Gradient)) == 0; }

void typeFileName(WindowFixture& f, std::string_view name) {
  f.clickWidget(WidgetKind::FileName);
  f.key(UiKey::End);
  for (int i = 0; i < 80; ++i) f.key(UiKey::Backspace);
  f.type(name);
}

TEST(WindowFiles, EveryPresetByItsButton) {
  WindowFixture f;
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    SCOPED_TRACE(gradientPresets[i].name);
    Gradient expected;
    std::string why;
    ASSERT_TRUE(parseGradientText(gradientPresets[i].text, expected, why));
    f.clickWidget(WidgetKind::Button, static_cast<int>(i), WindowAction::Preset);
    EXPECT_TRUE(same(f.window.editor.gradient, expected));
    EXPECT_EQ(f.window.editor.selected, -1);
    EXPECT_EQ(f.window.interpolationItem, expected.interpolation);
  }
}

TEST(WindowFiles, SaveAsTextThenLoadGivesTheSameGradient) {
  WindowFixture f;
  f.clickWidget(WidgetKind::Button, 1, WindowAction::Preset);
  // Remove a stop: the record keeps a leftover stop past the count, which the text leaves out.
  f.click(f.editorX(187 + 2), f.editorY(90));
  f.clickWidget(WidgetKind::Button, 0, WindowAction::RemoveColor);
  const Gradient edited = f.window.editor.gradient;
  typeFileName(f, "/home/someone/mine.gradient");
  f.clickWidget(WidgetKind::Button, 0, WindowAction::SaveGradient);
  ASSERT_EQ(f.recorder.files.count("/home/someone/mine.gradient"), 1u);
  EXPECT_FALSE(f.window.messageIsError);
  EXPECT_EQ(f.window.message, "Saved mine.gradient");
  const std::vector<uint8_t>& bytes = f.recorder.files["/home/someone/mine.gradient"];
  Gradient parsed;
  std::string why;
  ASSERT_TRUE(parseGradientText(std::string(bytes.begin(), bytes.end()), parsed, why)) << why;
  EXPECT_EQ(parsed.stopCount, edited.stopCount);
  EXPECT_EQ(std::memcmp(parsed.stops, edited.stops, sizeof(GradientStop) * edited.stopCount), 0);

  f.clickWidget(WidgetKind::Button, 0, WindowAction::ResetGradient);
  f.clickWidget(WidgetKind::Button, 0, WindowAction::LoadGradient);
  EXPECT_TRUE(same(f.window.editor.gradient, parsed));
  EXPECT_EQ(f.window.message, "Loaded mine.gradient");
}

TEST(WindowFiles, LoadsARecordAsItIs) {
  WindowFixture f;
  Gradient g = defaultGradient();
  g.startColor = 0x102030;
  g.stopCount = 2;
  g.stops[0] = {0xFF0000, 0.25f};
  g.stops[1] = {0x00FF00, 0.5f};
  g.stops[7] = {0x0000FF, 0.9f};  // a leftover, as the Windows editor leaves them
  g.interpolation = Sinusoidal;
  std::vector<uint8_t> record(sizeof(Gradient));
  writeGradientRecord(g, record.data());
  f.recorder.files["saved.rec"] = record;
  typeFileName(f, "saved.rec");
  f.clickWidget(WidgetKind::Button, 0, WindowAction::LoadGradient);
  EXPECT_TRUE(same(f.window.editor.gradient, g));
  EXPECT_EQ(f.window.interpolationItem, 1);
}

TEST(WindowFiles, FaultsAreShownAndChangeNothing) {
  struct Case {
    const char* name;
    std::string content;  // empty: no such file
    const char* message;
  };
  const Case cases[] = {
      {"missing.gradient", "", "missing.gradient: No such file or directory"},
      {"bad.gradient", "start #000000\nend #ffffff\n0.5 #ff00\n", "bad.gradient: line 3: bad color"},
      {"", "", "Type a file name first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowFixture f;
    f.clickWidget(WidgetKind::Button, 2, WindowAction::Preset);
    const Gradient before = f.window.editor.gradient;
    if (!c.content.empty()) f.recorder.files[c.name] = std::vector<uint8_t>(c.content.begin(), c.content.end());
    typeFileName(f, c.name);
    f.clickWidget(WidgetKind::Button, 0, WindowAction::LoadGradient);
    EXPECT_TRUE(f.window.messageIsError);
    EXPECT_EQ(f.window.message.rfind(c.message, 0), 0u) << f.window.message;
    EXPECT_TRUE(same(f.window.editor.gradient, before));
  }
}

TEST(WindowFiles, EnterInTheFileNameNeitherSavesNorCloses) {
  WindowFixture f;
  typeFileName(f, "x.gradient");
  f.key(UiKey::Enter);
  EXPECT_FALSE(uiWantsClose(f.window));
  EXPECT_TRUE(f.recorder.saved.empty());
  EXPECT_EQ(f.window.fileName.text, "x.gradient");
}

}  // namespace
