// The settings of the one table through the window's sliders, steppers,
// typed numbers and keys: each gives its setting, within its range; Save
// hands the host the record, Cancel nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/ui/window_fixture.h"

namespace {

const SliderParts partsOf(const WindowFixture& f, int row) {
  return sliderParts(findWidget(f.window, WidgetKind::Slider, row)->rect, 96);
}

void focusSlider(WindowFixture& f, int row) {
  const SliderParts s = partsOf(f, row);
  f.clickCentre(s.value);  // the value box focuses without changing anything
}

// How a slider is moved, and where.
enum class Move { TrackLeft, TrackRight, PastLeft, PastRight, Minus, Plus, Home, End, Left, Right, PageUp, Typed, DragRight };


uint32_t valueAfter(WindowFixture& f, int row, Move move, const char* typed) {
  const SliderParts s = partsOf(f, row);
  const int32_t mid = s.track.y + s.track.h / 2;
  switch (move) {
    case Move::TrackLeft: f.click(s.track.x, mid); break;
    case Move::TrackRight: f.click(s.track.x + s.track.w - 1, mid); break;
    case Move::PastLeft: f.click(s.track.x - 5, mid); break;
    case Move::PastRight: f.click(s.track.x + s.track.w + 4, mid); break;
    case Move::Minus: f.clickCentre(s.minus); break;
    case Move::Plus: f.clickCentre(s.plus); break;
    case Move::Home: focusSlider(f, row); f.key(UiKey::Home); break;
    case Move::End: focusSlider(f, row); f.key(UiKey::End); break;
    case Move::Left: focusSlider(f, row); f.key(UiKey::Left); break;
    case Move::Right: focusSlider(f, row); f.key(UiKey::Right); break;
    case Move::PageUp: focusSlider(f, row); f.key(UiKey::PageUp); break;
    case Move::Typed: focusSlider(f, row); f.type(typed); f.key(UiKey::Tab); break;
    case Move::DragRight:
      f.press(s.track.x + 2, mid);
      f.moveHeld(s.track.x + s.track.w / 2, mid + 30);  // off the row: the drag goes on
      f.moveHeld(s.track.x + s.track.w + 100, mid);
      f.releaseAt(s.track.x + s.track.w + 100, mid);
      break;
  }
  return f.window.numbers[row].value;
}

TEST(WindowSettings, EverySliderGivesItsSettingWithinItsRange) {
  for (const SettingRow row : sliderRows) {
    const SettingInfo& info = numericSettings[row];
    SCOPED_TRACE(info.name);
    const uint32_t d = info.defaultValue, lo = info.low, hi = info.high;
    const uint32_t page = std::max<uint32_t>(1, (hi - lo) / 10);
    struct Case {
      Move move;
      const char* typed;
      uint32_t expected;
    };
    const Case cases[] = {
        {Move::TrackLeft, "", lo},       {Move::TrackRight, "", hi},     {Move::PastLeft, "", lo},
        {Move::PastRight, "", hi},       {Move::Minus, "", d - 1},       {Move::Plus, "", d + 1},
        {Move::Home, "", lo},            {Move::End, "", hi},            {Move::Left, "", d - 1},
        {Move::Right, "", d + 1},        {Move::PageUp, "", d + page},   {Move::Typed, "7", std::clamp(7u, lo, hi)},
        {Move::Typed, "99999", hi},      {Move::Typed, "0", lo},         {Move::DragRight, "", hi},
    };
    for (const Case& c : cases) {
      WindowFixture f;
      EXPECT_EQ(valueAfter(f, row, c.move, c.typed), c.expected) << static_cast<int>(c.move) << " " << c.typed;
      f.key(UiKey::Enter);  // Save
      ASSERT_EQ(f.recorder.saved.size(), 1u);
      EXPECT_EQ(info.get(f.recorder.saved[0]), c.expected);
      // The other settings are handed over as they came.
      for (const SettingRow other : sliderRows) {
        if (other == row) continue;
        EXPECT_EQ(numericSettings[other].get(f.recorder.saved[0]), numericSettings[other].defaultValue);
      }
    }
  }
}

TEST(WindowSettings, TheEndsOfTheRangeStopTheSteppers) {
  SaverSettings s;
  s.it = 255;
  s.zoom = 0;
  WindowFixture f(s);
  f.clickCentre(partsOf(f, ItRow).plus);
  f.clickCentre(partsOf(f, ZoomRow).minus);
  EXPECT_EQ(f.window.numbers[ItRow].value, 255u);
  EXPECT_EQ(f.window.numbers[ZoomRow].value, 0u);
}

TEST(WindowSettings, StoredValuesOutsideTheRangesOpenClamped) {
  SaverSettings s;
  s.it = 3;
  s.zoom = 999;
  s.s_re = 5000;
  s.a_im = 101;
  s.model = 12;
  WindowFixture f(s);
  f.key(UiKey::Enter);
  ASSERT_EQ(f.recorder.saved.size(), 1u);
  const SaverSettings& out = f.recorder.saved[0];
  EXPECT_EQ(out.it, 5u);
  EXPECT_EQ(out.zoom, 255u);
  EXPECT_EQ(out.s_re, 999u);
  EXPECT_EQ(out.a_im, 100u);
  EXPECT_EQ(out.model, 7u);
}

TEST(WindowSettings, ModelsByClickAndByKey) {
  for (int m = 0; m < 8; ++m) {
    WindowFixture f;
    f.clickCentre(modelCellRect(f.window, m));
    EXPECT_EQ(f.window.numbers[ModelRow].value, static_cast<uint32_t>(m));
    f.key(UiKey::Enter);
    ASSERT_EQ(f.recorder.saved.size(), 1u);
    EXPECT_EQ(f.recorder.saved[0].model, static_cast<uint32_t>(m));
  }
  WindowFixture f;  // the models have the focus first
  f.key(UiKey::Right);
  EXPECT_EQ(f.window.numbers[ModelRow].value, 4u);
  f.key(UiKey::End);
  f.key(UiKey::Right);
  EXPECT_EQ(f.window.numbers[ModelRow].value, 7u);
  f.key(UiKey::Other, "2");
  EXPECT_EQ(f.window.numbers[ModelRow].value, 2u);
  f.key(UiKey::Home);
  f.key(UiKey::Left);
  EXPECT_EQ(f.window.numbers[ModelRow].value, 0u);
}

bool sameSettings(const SaverSettings& a, const SaverSettings& b) {
  for (const SettingInfo& info : numericSettings) {
    if (info.get(a) != info.get(b)) return false;
  }
  return std::memcmp(&a.cols1, &b.cols1, sizeof(Gradient)) == 0 && std::memcmp(a.ccols, b.ccols, sizeof a.ccols) == 0;
}

TEST(WindowSettings, SaveWithoutChangesHandsTheSameRecord) {
  SaverSettings s;
  s.res = 5;
  s.trip = 1;
  s.it = 77;
  s.model = 6;
  s.cols1.stopCount = 1;
  s.cols1.stops[0] = {0x123456, 0.25f};
  s.cols1.stops[9] = {0xABCDEF, 0.75f};  // a leftover past the count stays as it is
  s.ccols[3] = 0x00332211;
  WindowFixture f(s);
  f.clickWidget(WidgetKind::Button, 0, WindowAction::Save);
  ASSERT_EQ(f.recorder.saved.size(), 1u);
  EXPECT_TRUE(sameSettings(f.recorder.saved[0], s));
  EXPECT_TRUE(uiWantsClose(f.window));
  EXPECT_TRUE(uiSaved(f.window));
}

TEST(WindowSettings, CancelAndEscapeHandNothing) {
  for (const bool byKey : {false, true}) {
    WindowFixture f;
    f.clickCentre(modelCellRect(f.window, 1));
    if (byKey) {
      f.key(UiKey::Escape);
    } else {
      f.clickWidget(WidgetKind::Button, 0, WindowAction::Cancel);
    }
    EXPECT_TRUE(uiWantsClose(f.window));
    EXPECT_FALSE(uiSaved(f.window));
    EXPECT_TRUE(f.recorder.saved.empty());
  }
}

TEST(WindowSettings, AStoreThatFailsKeepsTheWindowOpen) {
  WindowFixture f;
  f.recorder.refuseSave = true;
  f.key(UiKey::Enter);
  EXPECT_FALSE(uiWantsClose(f.window));
  EXPECT_FALSE(uiSaved(f.window));
  EXPECT_TRUE(f.window.messageIsError);
  EXPECT_NE(f.window.message.find("Permission denied"), std::string::npos);
  f.recorder.refuseSave = false;
  f.key(UiKey::Enter);
  EXPECT_TRUE(uiSaved(f.window));
}

TEST(WindowSettings, TabVisitsEveryControlBothWays) {
  WindowFixture f;
  const int n = static_cast<int>(f.window.widgets.size());
  // Every control but Remove, which is disabled while nothing is selected.
  std::vector<int> forward;
  for (int i = 0; i < n - 1; ++i) {
    forward.push_back(f.window.focus);
    f.key(UiKey::Tab);
  }
  EXPECT_EQ(f.window.focus, forward[0]);
  EXPECT_EQ(std::set<int>(forward.begin(), forward.end()).size(), static_cast<size_t>(n - 1));
  for (const int i : forward) EXPECT_NE(f.window.widgets[i].action, WindowAction::RemoveColor);
  for (int i = n - 2; i >= 0; --i) {
    f.key(UiKey::Tab, {}, UiShift);
    EXPECT_EQ(f.window.focus, forward[i]);
  }
}

TEST(WindowSettings, ATypedNumberWaitsForItsEnd) {
  WindowFixture f;
  focusSlider(f, ItRow);
  f.type("12");
  EXPECT_EQ(f.window.numbers[ItRow].value, 32u);  // still typing
  f.key(UiKey::Enter);                            // ends the number, does not save
  EXPECT_EQ(f.window.numbers[ItRow].value, 12u);
  EXPECT_TRUE(f.recorder.saved.empty());
  f.type("3");
  f.key(UiKey::Escape);  // drops the number, does not cancel
  EXPECT_EQ(f.window.numbers[ItRow].value, 12u);
  EXPECT_FALSE(uiWantsClose(f.window));
  f.type("300");
  f.clickWidget(WidgetKind::Button, 0, WindowAction::Save);  // Save ends it first
  ASSERT_EQ(f.recorder.saved.size(), 1u);
  EXPECT_EQ(f.recorder.saved[0].it, 255u);
}

TEST(WindowDrawing, DrawsOnlyWhenSomethingChanged) {
  WindowFixture f;
  EXPECT_FALSE(uiDraw(f.window, f.canvas));
  uiPointerMotion(f.window, 5, 5, 0);
  EXPECT_FALSE(uiDraw(f.window, f.canvas));
  f.key(UiKey::Right);
  EXPECT_TRUE(uiDraw(f.window, f.canvas));
  EXPECT_FALSE(uiDraw(f.window, f.canvas));
  uiInvalidate(f.window);
  EXPECT_TRUE(uiDraw(f.window, f.canvas));
}

TEST(WindowDrawing, EverySizeStaysInsideItsCanvas) {
  // Smaller than the minimum too: what does not fit is cut off, never written past the canvas.
  const UiSize sizes[] = {{1, 1}, {200, 150}, {539, 400}, {700, 600}, {920, 460}, {1600, 1000}};
  for (int32_t scale : {1, 2, 3}) {
    for (const UiSize size : sizes) {
      const uint32_t w = size.width * scale, h = size.height * scale, guard = 64;
      std::vector<uint32_t> buffer((w + guard) * (h + 1), 0xA5A5A5u);
      Canvas canvas{buffer.data(), w, h, w + guard};
      FakeHost host;
      SettingsWindow window;
      uiOpen(window, SaverSettings{}, fakeHost(host), w, h, scale);
      ASSERT_TRUE(uiDraw(window, canvas));
      uiPointerDown(window, static_cast<int32_t>(w) / 2, static_cast<int32_t>(h) / 3, UiLeftButton, 0);
      uiPointerUp(window, static_cast<int32_t>(w) / 2, static_cast<int32_t>(h) / 3, UiLeftButton);
      uiDraw(window, canvas);
      int broken = 0;
      for (uint32_t y = 0; y <= h; ++y) {
        for (uint32_t x = 0; x < w + guard; ++x) {
          if ((y == h || x >= w) && buffer[y * (w + guard) + x] != 0xA5A5A5u) ++broken;
        }
      }
      EXPECT_EQ(broken, 0) << size.width << "x" << size.height << " at scale " << scale;
    }
  }
}

TEST(WindowLayout, TwoColumnsWhenWideOneWhenNarrow) {
  const UiSize minimum = uiMinimumSize(1), preferred = uiPreferredSize(1);
  EXPECT_EQ(uiMinimumSize(2).width, minimum.width * 2);
  WindowFixture narrow(SaverSettings{}, minimum.width, minimum.height);
  EXPECT_FALSE(narrow.window.wide);
  WindowFixture wide(SaverSettings{}, preferred.width, preferred.height);
  EXPECT_TRUE(wide.window.wide);
  for (const WindowFixture* f : {&narrow, &wide}) {
    const int32_t width = static_cast<int32_t>(f->window.width), height = static_cast<int32_t>(f->window.height);
    for (const Widget& widget : f->window.widgets) {
      EXPECT_GE(widget.rect.x, 0);
      EXPECT_LE(widget.rect.x + widget.rect.w, width);
      EXPECT_LE(widget.rect.y + widget.rect.h, height);
      for (const Widget& other : f->window.widgets) {
        if (&other == &widget) continue;
        const Rect& a = widget.rect;
        const Rect& b = other.rect;
        const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        EXPECT_FALSE(overlap) << "controls overlap";
      }
    }
  }
  // A resize keeps the values and the focus.
  wide.key(UiKey::Right);
  const int focus = wide.window.focus;
  uiResize(wide.window, minimum.width, minimum.height, 1);
  EXPECT_FALSE(wide.window.wide);
  EXPECT_EQ(wide.window.focus, focus);
  EXPECT_EQ(wide.window.numbers[ModelRow].value, 4u);
}

}  // namespace
