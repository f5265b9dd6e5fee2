// The Colors editor's actions through the settings window's events give the
// gradient record, selection and markers that the model gives for the same
// actions called as the Windows dialog calls them: the same scripts.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/editor/editor_action_cases.h"
#include "tests/ui/window_fixture.h"

namespace {

// Answers every chooser the step opened, in order: a confirmed color typed
// into the chooser and OK, a cancel by its button.
void answerChoosers(WindowFixture& f, const EditorStep& step) {
  for (const ChooserAnswer& a : step.answers) {
    if (!f.window.chooser.open) break;  // the model asked for no more
    if (a.confirm) {
      f.chooseColor(a.color);
    } else {
      f.cancelColor();
    }
  }
  ASSERT_FALSE(f.window.chooser.open) << "a chooser is left unanswered";
}

void runOnWindow(WindowFixture& f, const EditorStep& step) {
  const int32_t x = f.editorX(step.x), y = f.editorY(step.y);
  switch (step.kind) {
    case EditorStepKind::Press:
      f.press(x, y);
      f.clock += 1000;
      answerChoosers(f, step);
      break;
    case EditorStepKind::Release: f.releaseAt(x, y); break;
    case EditorStepKind::MoveHeld: f.moveHeld(x, f.editorY(90)); break;
    case EditorStepKind::MoveUp: uiPointerMotion(f.window, f.px(x), f.px(f.editorY(90)), 0); break;
    case EditorStepKind::DoubleClick:
      f.press(x, y);
      f.releaseAt(x, y);
      f.clock += 200;
      f.press(x, y);
      answerChoosers(f, step);
      f.releaseAt(x, y);
      f.clock += 1000;
      break;
    case EditorStepKind::Remove: f.clickWidget(WidgetKind::Button, 0, WindowAction::RemoveColor); break;
    case EditorStepKind::Reset: f.clickWidget(WidgetKind::Button, 0, WindowAction::ResetGradient); break;
    case EditorStepKind::Interpolation: {
      const Rect r = findWidget(f.window, WidgetKind::Interpolation)->rect;
      f.click(r.x + (step.x == Sinusoidal ? 3 * r.w / 4 : r.w / 4), r.y + r.h / 2);
      break;
    }
    case EditorStepKind::StartColor:
      f.click(f.editorX(StartSwatchArea.left + 3), f.editorY(StartSwatchArea.top + 3));
      answerChoosers(f, step);
      break;
    case EditorStepKind::EndColor:
      f.click(f.editorX(EndSwatchArea.right - 3), f.editorY(EndSwatchArea.bottom - 3));
      answerChoosers(f, step);
      break;
  }
}

void expectSameEditor(const ColorsEditor& window, const ColorsEditor& model) {
  EXPECT_EQ(std::memcmp(&window.gradient, &model.gradient, sizeof(Gradient)), 0) << "the gradient records differ";
  EXPECT_EQ(window.selected, model.selected);
  EXPECT_EQ(window.dragging, model.dragging);
  for (int i = 0; i < model.gradient.stopCount; ++i) {
    ASSERT_TRUE(window.markerRects[i] == model.markerRects[i]) << "marker " << i;
  }
}


class WindowEditor : public ::testing::TestWithParam<int32_t> {};

TEST_P(WindowEditor, SameRecordsAsTheModel) {
  for (const EditorActionCase& c : editorActionCases()) {
    SCOPED_TRACE(c.name);
    EditorFixture model(c.start);
    SaverSettings s;
    s.cols1 = c.start;
    WindowFixture f(s, 920, 460, GetParam());
    for (const EditorStep& step : c.steps) {
      runOnModel(model, step);
      runOnWindow(f, step);
      expectSameEditor(f.window.editor, model.editor);
    }
    // What Save hands over holds the same record.
    f.clickWidget(WidgetKind::Button, 0, WindowAction::Save);
    ASSERT_EQ(f.recorder.saved.size(), 1u);
    EXPECT_EQ(std::memcmp(&f.recorder.saved[0].cols1, &model.editor.gradient, sizeof(Gradient)), 0);
    EXPECT_EQ(f.window.removeEnabled, model.recorder.removeEnabled == 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowEditor, ::testing::Values(1, 2));

TEST(WindowEditorView, PreviewAndMarkersReachTheCanvas) {
  SaverSettings s;
  s.cols1 = gradientWithStops({{0xFF0000, 0.5f}});
  for (int32_t scale : {1, 2}) {
    WindowFixture f(s, 920, 460, scale);
    const auto at = [&](int32_t x, int32_t y) { return f.pixels[f.px(y) * f.canvas.stride + f.px(x)]; };
    // Preview column 0 is the start color, the last the end color; a marker's field its stop's color.
    EXPECT_EQ(at(f.editorX(PreviewArea.left), f.editorY(PreviewArea.top + 10)), 0x000000u);
    EXPECT_EQ(at(f.editorX(PreviewArea.right - 1), f.editorY(PreviewArea.top + 10)), 0xFFFFFFu);
    EXPECT_EQ(at(f.editorX(250 + 4), f.editorY(StripArea.top + 4)), 0xFF0000u);
    EXPECT_EQ(at(f.editorX(250), f.editorY(StripArea.top + 4)), MarkerOutline);
    f.click(f.editorX(253), f.editorY(90));
    EXPECT_EQ(at(f.editorX(250), f.editorY(StripArea.top + 4)), SelectedMarkerOutline);
  }
}

TEST(WindowEditorView, TheChooserTakesTheInputWhileOpen) {
  WindowFixture f;
  f.press(f.editorX(255), f.editorY(40));
  ASSERT_TRUE(f.window.chooser.open);
  EXPECT_EQ(f.window.chooser.original, f.window.previewPixels[250]);  // the color under the pointer
  // Keys and clicks elsewhere reach the chooser, not the window.
  f.key(UiKey::Enter);
  EXPECT_FALSE(f.window.chooser.open);
  EXPECT_TRUE(f.recorder.saved.empty());
  EXPECT_EQ(f.window.editor.gradient.stopCount, 1);  // Enter is the chooser's OK
  f.press(f.editorX(100), f.editorY(40));
  f.key(UiKey::Escape);
  EXPECT_FALSE(f.window.chooser.open);
  EXPECT_FALSE(uiWantsClose(f.window));
  EXPECT_EQ(f.window.editor.gradient.stopCount, 1);
}

}  // namespace
