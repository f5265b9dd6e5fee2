// The window's color chooser gives back exactly the color it was opened
// with, and exactly the color set by its sliders or typed as #rrggbb.
#include <gtest/gtest.h>

#include "tests/ui/window_fixture.h"

namespace {

const uint32_t colors[] = {0x000000, 0xFFFFFF, 0x123456, 0x808080, 0x7F7F80, 0xFF0000, 0x00FF01,
                           0x0000FE, 0xFEDCBA, 0x010203, 0xC0FFEE, 0x7FFF00, 0x4B0082};

// The start swatch opens the chooser on the start color.
void openOnStart(WindowFixture& f) {
  f.click(f.editorX(StartSwatchArea.left + 3), f.editorY(StartSwatchArea.top + 3));
  ASSERT_TRUE(f.window.chooser.open);
}

TEST(ColorChooser, OpenedAndConfirmedGivesTheSameColor) {
  for (const uint32_t c : colors) {
    for (const bool byKey : {false, true}) {
      SaverSettings s;
      s.cols1.startColor = c;
      WindowFixture f(s);
      openOnStart(f);
      EXPECT_EQ(f.window.chooser.color, c);
      // Looking around the focus and the fields changes nothing.
      for (int i = 0; i < 10; ++i) f.key(UiKey::Tab);
      if (byKey) {
        f.key(UiKey::Enter);
      } else {
        f.clickCentre(chooserPartRect(f.window.chooser, ChooserPart::Ok));
      }
      EXPECT_FALSE(f.window.chooser.open);
      EXPECT_EQ(f.window.editor.gradient.startColor, c) << std::hex << c;
    }
  }
}

TEST(ColorChooser, CancelKeepsTheColor) {
  SaverSettings s;
  s.cols1.startColor = 0x123456;
  WindowFixture f(s);
  openOnStart(f);
  f.clickCentre(chooserPartRect(f.window.chooser, ChooserPart::Square));  // some other color
  EXPECT_NE(f.window.chooser.color, 0x123456u);
  f.key(UiKey::Escape);
  EXPECT_EQ(f.window.editor.gradient.startColor, 0x123456u);
}

TEST(ColorChooser, HexAndChannelsGiveExactColors) {
  for (const uint32_t c : colors) {
    {
      WindowFixture f;
      openOnStart(f);
      f.chooseColor(c);  // typed as hex
      EXPECT_EQ(f.window.editor.gradient.startColor, c) << std::hex << c;
    }
    {
      WindowFixture f;
      openOnStart(f);
      const ChooserPart parts[] = {ChooserPart::Red, ChooserPart::Green, ChooserPart::Blue};
      const uint32_t values[] = {redOf(c), greenOf(c), blueOf(c)};
      for (int i = 0; i < 3; ++i) {
        f.focusChooserPart(parts[i]);
        f.type(std::to_string(values[i]));
        f.key(UiKey::Enter);  // ends the number
      }
      EXPECT_TRUE(f.window.chooser.open);
      EXPECT_EQ(f.window.chooser.color, c) << std::hex << c;
      f.key(UiKey::Enter);  // OK
      EXPECT_EQ(f.window.editor.gradient.startColor, c) << std::hex << c;
    }
  }
}

TEST(ColorChooser, SquareAndBarPickTheColorTheyShow) {
  WindowFixture f;
  openOnStart(f);
  const Rect bar = chooserPartRect(f.window.chooser, ChooserPart::Hue);
  const Rect sq = chooserPartRect(f.window.chooser, ChooserPart::Square);
  f.click(bar.x + 4, bar.y);                    // red's hue
  f.click(sq.x + sq.w - 1, sq.y);               // full saturation and value
  EXPECT_EQ(f.window.chooser.color, 0xFF0000u);
  f.click(sq.x, sq.y + sq.h - 1);               // black
  EXPECT_EQ(f.window.chooser.color, 0x000000u);
  f.click(sq.x, sq.y);                          // white
  EXPECT_EQ(f.window.chooser.color, 0xFFFFFFu);
  f.click(bar.x + 4, bar.y + (bar.h - 1) / 3);  // a third of the way: green
  f.click(sq.x + sq.w - 1, sq.y);
  EXPECT_EQ(f.window.chooser.color, 0x00FF00u);
  // The shown pixel under the square's corner is the color it picks.
  uiDraw(f.window, f.canvas);
  EXPECT_EQ(f.pixels[f.px(sq.y) * f.canvas.stride + f.px(sq.x + sq.w - 1)], 0x00FF00u);
}

TEST(ColorChooser, CustomColorsAreTheSettings) {
  SaverSettings s;
  s.ccols[0] = 0x00563412;  // stored in the platform's order: 0x123456
  WindowFixture f(s);
  openOnStart(f);
  f.clickCentre(customCellRect(f.window.chooser, 0));
  EXPECT_EQ(f.window.chooser.color, 0x123456u);
  f.chooseColor(0xABCDEF);  // typing leaves cell 0 chosen; add it to cell 0 first
  openOnStart(f);
  f.clickCentre(customCellRect(f.window.chooser, 5));
  f.focusChooserPart(ChooserPart::Hex);
  for (int i = 0; i < 8; ++i) f.key(UiKey::Backspace);
  f.type("#a1b2c3");
  f.clickCentre(chooserPartRect(f.window.chooser, ChooserPart::AddCustom));
  f.cancelColor();  // the custom colors keep what was added, whatever the end
  f.key(UiKey::Enter);
  ASSERT_EQ(f.recorder.saved.size(), 1u);
  EXPECT_EQ(f.recorder.saved[0].ccols[5], 0x00C3B2A1u);
  EXPECT_EQ(f.recorder.saved[0].ccols[0], 0x00563412u);
  EXPECT_EQ(f.recorder.saved[0].cols1.startColor, 0xABCDEFu);
}

TEST(ColorMath, HsvBackToRgbForATableOfColors) {
  for (const uint32_t c : colors) EXPECT_EQ(rgbFromHsv(hsvFromRgb(c)), c) << std::hex << c;
  const Hsv cases[] = {{0, 1, 1}, {120, 1, 1}, {240, 1, 1}, {60, 1, 1}, {300, 0.5, 1}, {359.999, 1, 1}, {0, 0, 0.5}};
  const uint32_t expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF80FF, 0xFF0000, 0x808080};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(rgbFromHsv(cases[i]), expected[i]) << i;
}

}  // namespace
