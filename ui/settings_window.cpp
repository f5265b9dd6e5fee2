// The settings window's events: the pointer and keys reach the control under
// the pointer or the focused one, the color chooser while it is open.
#include "ui/settings_window.h"

#include <algorithm>
#include <cstring>

#include "gradient/gradient_file.h"
#include "gradient/gradient_input.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"
#include "ui/settings_window_parts.h"

namespace {

// At scale 2, -1 gives -(2 / 2) = -1 and -3 gives -2, where plain division would turn -1 into 0, a
// pixel inside the window.
int32_t logical(const SettingsWindow& w, int32_t v) {
  // Rounds toward minus infinity, so a pointer left of the window stays left of it.
  return v >= 0 ? v / w.scale : -((-v + w.scale - 1) / w.scale);
}

NumberControl& numberOf(SettingsWindow& w, int row) { return w.numbers[row]; }

// The control's value into the settings, through the one table.
void storeNumber(SettingsWindow& w, int row) {
  numericSettings[row].set(w.settings, w.numbers[row].value);
  w.dirty = true;
}

// Digits typed into a slider wait in its entry until this or Enter takes them. It runs when the
// focus moves and before saving, so a typed number counts without Enter.
void commitEntries(SettingsWindow& w) {
  for (const SettingRow row : sliderRows) {
    if (commitEntry(w.numbers[row])) storeNumber(w, row);
  }
}

// Takes a signed 64-bit number so that stepping left from model 0 arrives as -1 and is held at 0;
// stepping past 7 stays at 7.
void setModel(SettingsWindow& w, int64_t model) {
  numberOf(w, ModelRow).value = static_cast<uint32_t>(std::clamp<int64_t>(model, 0, 7));
  storeNumber(w, ModelRow);
}

// The editor takes unsigned 16-bit coordinates. Without the clamp a pointer 1 pixel left of it
// would wrap to 65535, far to the right.
uint16_t editorCoordinate(int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 65535)); }

bool isFocusable(const Widget& widget, const SettingsWindow& w) {
  return widget.action != WindowAction::RemoveColor || w.removeEnabled;
}

void focusWidget(SettingsWindow& w, int index) {
  // Typed numbers are taken before the focus leaves, but not when a press lands on the control
  // that already has it.
  if (index != w.focus) commitEntries(w);
  w.focus = index;
  w.dirty = true;
}

void moveFocus(SettingsWindow& w, int direction) {
  const int n = static_cast<int>(w.widgets.size());
  int next = w.focus;
  // At most one full round, so the loop ends even if no other widget takes the focus. Adding n
  // below keeps the index from going negative: from 0 with direction -1 it becomes n - 1.
  for (int tries = 0; tries < n; ++tries) {
    next = (next + direction + n) % n;
    if (isFocusable(w.widgets[next], w)) break;
  }
  focusWidget(w, next);
}

int widgetAt(const SettingsWindow& w, int32_t x, int32_t y) {
  for (size_t i = 0; i < w.widgets.size(); ++i) {
    const Widget& widget = w.widgets[i];
    // Sliders take presses a little above and below their track too.
    if (rectContains(widget.rect, x, y)) return static_cast<int>(i);
  }
  return -1;
}

void pressSlider(SettingsWindow& w, int index, int32_t x, int32_t y) {
  const Widget& widget = w.widgets[index];
  NumberControl& n = numberOf(w, widget.index);
  // The label width must equal the one uiDraw passes, or presses would miss the buttons as
  // painted.
  const SliderParts parts = sliderParts(widget.rect, 96);
  if (rectContains(parts.minus, x, y)) {
    // Widened first, so that 0 - 1 reaches setNumber as -1 and not as the largest unsigned value.
    setNumber(n, int64_t{n.value} - 1);
    w.pressedStep = -1;
  } else if (rectContains(parts.plus, x, y)) {
    setNumber(n, int64_t{n.value} + 1);
    w.pressedStep = 1;
  } else if (rectContains(Rect{parts.track.x - 6, widget.rect.y, parts.track.w + 12, widget.rect.h}, x, y)) {
    // The press area is the row's full height and reaches 6 pixels past the track at each side,
    // which covers the knob where it sticks out by 4. sliderValueAt clamps a press in the extra
    // part to the end of the range.
    setNumber(n, sliderValueAt(parts, x, n.low, n.high));
    w.captured = index;
  } else {
    return;
  }
  storeNumber(w, widget.index);
}

void pressEditor(SettingsWindow& w, const Widget& widget, int32_t x, int32_t y, bool doubleClick) {
  const int32_t ex = x - widget.rect.x, ey = y - widget.rect.y;
  // The swatches are controls of their own: every press picks a color.
  if (containsPoint(StartSwatchArea, ex, ey)) {
    startEditorCall(w, EditorCall::StartColor, 0, 0);
  } else if (containsPoint(EndSwatchArea, ex, ey)) {
    startEditorCall(w, EditorCall::EndColor, 0, 0);
  } else {
    w.editorPress = true;
    startEditorCall(w, doubleClick ? EditorCall::DoubleClick : EditorCall::Press, editorCoordinate(ex),
                    editorCoordinate(ey));
  }
}

void pressWidget(SettingsWindow& w, int index, int32_t x, int32_t y, bool doubleClick) {
  const Widget& widget = w.widgets[index];
  // The focus moves first, so digits typed into another slider are stored before this press acts.
  if (isFocusable(widget, w)) focusWidget(w, index);
  switch (widget.kind) {
    case WidgetKind::Models:
      for (int m = 0; m < 8; ++m) {
        if (rectContains(modelCellRect(w, m), x, y)) setModel(w, m);
      }
      break;
    case WidgetKind::Slider: pressSlider(w, index, x, y); break;
    case WidgetKind::Editor: pressEditor(w, widget, x, y, doubleClick); break;
    case WidgetKind::Interpolation: {
      const uint16_t item = x < widget.rect.x + widget.rect.w / 2 ? Linear : Sinusoidal;
      w.interpolationItem = item;
      changeInterpolation(w.editor, w.editorPlatform, item);
      break;
    }
    case WidgetKind::Button:
      // A disabled Remove color is not marked as pressed, so releasing over it runs nothing.
      if (isFocusable(widget, w)) w.pressed = index;
      break;
    case WidgetKind::FileName: {
      const int32_t column = (x - widget.rect.x - 4 + FontCellWidth / 2) / FontCellWidth;
      w.fileName.caret = std::min(w.fileName.text.size(), static_cast<size_t>(std::max(column, 0)));
      break;
    }
  }
  w.dirty = true;
}

// Returns true when the key is used up. False lets uiKey treat Enter as Save and Escape as Cancel,
// so a new case that claims either key takes that shortcut away while its widget has the focus.
bool keyOnWidget(SettingsWindow& w, const Widget& widget, UiKey key, std::string_view text) {
  switch (widget.kind) {
    case WidgetKind::Models: {
      const int64_t m = numberOf(w, ModelRow).value;
      switch (key) {
        case UiKey::Left:
        case UiKey::Up: setModel(w, m - 1); return true;
        case UiKey::Right:
        case UiKey::Down: setModel(w, m + 1); return true;
        case UiKey::Home: setModel(w, 0); return true;
        case UiKey::End: setModel(w, 7); return true;
        default: break;
      }
      // A single typed digit picks the model by the number shown in its label; 8 and 9 are not
      // taken.
      if (text.size() == 1 && text[0] >= '0' && text[0] <= '7') {
        setModel(w, text[0] - '0');
        return true;
      }
      return false;
    }
    case WidgetKind::Slider: {
      NumberControl& n = numberOf(w, widget.index);
      if (key == UiKey::Enter) {
        // When commitEntry returns false, the same Enter goes on to uiKey, which saves the window.
        if (!commitEntry(n)) return false;
        storeNumber(w, widget.index);
        return true;
      }
      if (!numberKey(n, key, text)) return false;
      // While entry still holds digits the value is not final, so the settings are left alone
      // until it is committed.
      if (n.entry.empty()) storeNumber(w, widget.index);
      w.dirty = true;
      return true;
    }
    case WidgetKind::Editor:
      if (key != UiKey::Delete && key != UiKey::Backspace) return false;
      removeSelected(w.editor, w.editorPlatform);
      return true;
    case WidgetKind::Interpolation: {
      uint16_t item;
      if (key == UiKey::Left || key == UiKey::Home) {
        item = Linear;
      } else if (key == UiKey::Right || key == UiKey::End) {
        item = Sinusoidal;
      } else if (key == UiKey::Up || key == UiKey::Down || key == UiKey::Space) {
        item = w.interpolationItem == Sinusoidal ? Linear : Sinusoidal;
      } else {
        return false;
      }
      w.interpolationItem = item;
      changeInterpolation(w.editor, w.editorPlatform, item);
      return true;
    }
    case WidgetKind::Button:
      // Enter on a focused button runs that button and not Save, since the key is used up here.
      if (key != UiKey::Space && key != UiKey::Enter) return false;
      runAction(w, widget);
      return true;
    case WidgetKind::FileName:
      // Enter here would close the window while a name is being typed.
      if (key == UiKey::Enter) return true;
      // Escape is passed on so that uiKey can cancel; Tab has already been handled there before a
      // key reaches a widget.
      if (key == UiKey::Escape || key == UiKey::Tab) return false;
      if (!textFieldKey(w.fileName, key, text)) return false;
      w.dirty = true;
      return true;
  }
  return false;
}

const Widget* widgetWithAction(const SettingsWindow& w, WindowAction action) {
  return findWidget(w, WidgetKind::Button, 0, action);
}

void afterChooserEvent(SettingsWindow& w) {
  w.dirty = true;
  if (w.chooser.finished) chooserClosed(w);
}

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void loadGradientFile(SettingsWindow& w) {
  const std::string path = w.fileName.text;
  if (path.empty()) return showMessage(w, "Type a file name first", true);
  if (w.host.files.read == nullptr) return showMessage(w, "Gradient files cannot be read here", true);
  std::vector<uint8_t> bytes;
  std::string why;
  // The file goes into a separate gradient that reaches the editor only after both reading and
  // parsing succeed, so a failure keeps the current one. The reason shown comes from whichever
  // step failed.
  Gradient g;
  if (!w.host.files.read(w.host.files.context, path.c_str(), GradientFileLimit, bytes, why) ||
      !readGradientFile(bytes.data(), bytes.size(), g, why)) {
    return showMessage(w, fileNameOf(path) + ": " + why, true);
  }
  openEditorOn(w, g);
  showMessage(w, "Loaded " + fileNameOf(path), false);
}

void saveGradientFile(SettingsWindow& w) {
  const std::string path = w.fileName.text;
  if (path.empty()) return showMessage(w, "Type a file name first", true);
  if (w.host.files.write == nullptr) return showMessage(w, "Gradient files cannot be written here", true);
  // Remove and Reset leave old stops past the count; the text holds only the used ones.
  Gradient g = w.editor.gradient;
  for (int i = std::min<int>(g.stopCount, MaxGradientStops); i < MaxGradientStops; ++i) g.stops[i] = GradientStop{0, 0.0f};
  std::string text, why;
  if (!formatGradientText(g, text, why)) return showMessage(w, "Cannot save as text: " + why, true);
  if (!w.host.files.write(w.host.files.context, path.c_str(), reinterpret_cast<const uint8_t*>(text.data()),
                          text.size(), why)) {
    return showMessage(w, fileNameOf(path) + ": " + why, true);
  }
  showMessage(w, "Saved " + fileNameOf(path), false);
}

void usePreset(SettingsWindow& w, int index) {
  if (index < 0 || static_cast<size_t>(index) >= gradientPresetCount) return;
  Gradient g;
  std::string why;
  if (!parseGradientText(gradientPresets[index].text, g, why)) return showMessage(w, why, true);
  openEditorOn(w, g);
  showMessage(w, std::string("Gradient ") + gradientPresets[index].name, false);
}

void saveAndClose(SettingsWindow& w) {
  // This must come before uiEditedSettings, which reads the committed values and would miss digits
  // still being typed.
  commitEntries(w);
  const SaverSettings edited = uiEditedSettings(w);
  std::string why = "the settings cannot be stored here";
  if (w.host.saveSettings == nullptr || !w.host.saveSettings(w.host.context, edited, why)) {
    return showMessage(w, "Not saved: " + why, true);
  }
  // Reached only when the host reported the settings stored. A failure returns above with the
  // window still open, so the edits stay and saving can be tried again.
  w.settings = edited;
  w.saved = true;
  w.wantsClose = true;
}

}  // namespace

void showMessage(SettingsWindow& w, std::string text, bool error) {
  w.message = std::move(text);
  w.messageIsError = error;
  w.dirty = true;
}

void runAction(SettingsWindow& w, const Widget& widget) {
  w.dirty = true;
  switch (widget.action) {
    case WindowAction::RemoveColor: removeSelected(w.editor, w.editorPlatform); break;
    case WindowAction::ResetGradient: resetGradient(w.editor, w.editorPlatform); break;
    case WindowAction::Preset: usePreset(w, widget.index); break;
    case WindowAction::LoadGradient: loadGradientFile(w); break;
    case WindowAction::SaveGradient: saveGradientFile(w); break;
    case WindowAction::Save: saveAndClose(w); break;
    case WindowAction::Cancel: w.wantsClose = true; break;
    case WindowAction::None: break;
  }
  // A disabled Remove cannot keep the focus.
  if (!isFocusable(w.widgets[w.focus], w)) moveFocus(w, 1);
}

void uiOpen(SettingsWindow& w, const SaverSettings& settings, const SettingsWindowHost& host, uint32_t width,
            uint32_t height, int32_t scale) {
  w.settings = settings;
  w.host = host;
  for (int row = 0; row < NumericSettingCount; ++row) {
    const SettingInfo& info = numericSettings[row];
    w.numbers[row] = numberControl(info.low, info.high, info.get(settings));
  }
  // A stored value out of range shows, and is saved, as the nearest one allowed.
  for (const SettingRow row : sliderRows) storeNumber(w, row);
  storeNumber(w, ModelRow);
  w.fileName = TextField{};
  w.message.clear();
  w.focus = 0;
  w.wantsClose = false;
  w.saved = false;
  w.chooser = ColorChooser{};
  openEditorOn(w, settings.cols1);
  // This also lays out the widgets, which the event functions index, so it must run before any of
  // them.
  uiResize(w, width, height, scale);
}

void uiResize(SettingsWindow& w, uint32_t width, uint32_t height, int32_t scale) {
  w.width = width;
  w.height = height;
  // The layout and the pointer conversion divide by the scale, so 0 or a negative value from the
  // host becomes 1.
  w.scale = std::max(scale, 1);
  layoutWindow(w);
  placeChooser(w.chooser, static_cast<int32_t>(width) / w.scale, static_cast<int32_t>(height) / w.scale);
  w.dirty = true;
}

void uiPointerDown(SettingsWindow& w, int32_t px, int32_t py, UiButton button, uint32_t timeMs) {
  if (button != UiLeftButton) return;
  const int32_t x = logical(w, px), y = logical(w, py);
  // An open chooser takes every left press, so the controls behind it get none.
  if (w.chooser.open) {
    if (chooserPointerDown(w.chooser, x, y)) afterChooserEvent(w);
    return;
  }
  const int index = widgetAt(w, x, y);
  const bool inEditor = index >= 0 && w.widgets[index].kind == WidgetKind::Editor;
  // A second press soon after the first, near it, is a double-click, as the
  // Windows editor's dialog gets it; a third starts over.
  const bool doubleClick = inEditor && w.lastPressInEditor && !w.lastWasDoubleClick &&
                           timeMs - w.lastPressMs <= DoubleClickMs && std::abs(x - w.lastPressX) <= DoubleClickDistance &&
                           std::abs(y - w.lastPressY) <= DoubleClickDistance;
  // Recorded after doubleClick is worked out from the previous press. A press outside the editor
  // is recorded as well and so breaks up a pair. The distances are in logical pixels.
  w.lastPressMs = timeMs;
  w.lastPressX = x;
  w.lastPressY = y;
  w.lastPressInEditor = inEditor;
  w.lastWasDoubleClick = doubleClick;
  w.editorPress = false;
  if (index >= 0) pressWidget(w, index, x, y, doubleClick);
}

void uiPointerUp(SettingsWindow& w, int32_t px, int32_t py, UiButton button) {
  if (button != UiLeftButton) return;
  const int32_t x = logical(w, px), y = logical(w, py);
  if (w.chooser.open) {
    if (chooserPointerUp(w.chooser, x, y)) afterChooserEvent(w);
    return;
  }
  release(w.editor);
  // The pressed state is cleared before the action runs, so the action and the next drawing see no
  // button held. A release elsewhere clears it too but runs nothing.
  const int pressed = w.pressed;
  w.pressed = -1;
  w.captured = -1;
  w.pressedStep = 0;
  w.dirty = true;
  // A button acts when the button is released over it.
  if (pressed >= 0 && rectContains(w.widgets[pressed].rect, x, y)) runAction(w, w.widgets[pressed]);
}

void uiPointerMotion(SettingsWindow& w, int32_t px, int32_t py, uint32_t heldButtons) {
  const int32_t x = logical(w, px), y = logical(w, py);
  const bool leftHeld = (heldButtons & uiButtonBit(UiLeftButton)) != 0;
  if (w.chooser.open) {
    if (chooserPointerMotion(w.chooser, x, y, leftHeld)) afterChooserEvent(w);
    return;
  }
  // A captured slider uses x alone, so the drag goes on above or below the row and stops at the
  // ends of the track.
  if (w.captured >= 0 && leftHeld) {
    const Widget& widget = w.widgets[w.captured];
    NumberControl& n = numberOf(w, widget.index);
    const uint32_t v = sliderValueAt(sliderParts(widget.rect, 96), x, n.low, n.high);
    if (v != n.value) {
      setNumber(n, v);
      storeNumber(w, widget.index);
    }
    return;
  }
  // A release may go unreported, so a move with the button up ends a slider drag too.
  if (!leftHeld) w.captured = -1;
  // The editor follows the pointer as the Windows dialog does: a move with the
  // button up ends a drag whose release it did not see.
  if (const Widget* editor = findWidget(w, WidgetKind::Editor)) {
    // Read before pointerMoved, which can end the drag; the move that ends it still has to be
    // redrawn.
    const uint8_t wasDragging = w.editor.dragging;
    pointerMoved(w.editor, w.editorPlatform, editorCoordinate(x - editor->rect.x), leftHeld);
    if (wasDragging) w.dirty = true;
  }
}

// The order decides who gets a key: an open chooser takes them all, then Tab moves the focus, then
// the focused control may use the key, and what it leaves of Enter and Escape goes to Save and
// Cancel.
void uiKey(SettingsWindow& w, UiKey key, uint32_t modifiers, std::string_view text) {
  if (w.chooser.open) {
    if (chooserKey(w.chooser, key, modifiers, text)) afterChooserEvent(w);
    return;
  }
  if (key == UiKey::Tab) return moveFocus(w, (modifiers & UiShift) ? -1 : 1);
  const Widget& focused = w.widgets[w.focus];
  if (keyOnWidget(w, focused, key, text)) {
    w.dirty = true;
    return;
  }
  if (key == UiKey::Enter) {
    // layoutWindow adds Save and Cancel at every size, so these lookups do not return null once
    // uiOpen has run.
    runAction(w, *widgetWithAction(w, WindowAction::Save));
  } else if (key == UiKey::Escape) {
    runAction(w, *widgetWithAction(w, WindowAction::Cancel));
  }
}

void uiInvalidate(SettingsWindow& w) { w.dirty = true; }
bool uiWantsClose(const SettingsWindow& w) { return w.wantsClose; }
bool uiSaved(const SettingsWindow& w) { return w.saved; }

// Combines three sources: the sliders and model from numbers, the gradient from the editor, and
// the remaining fields from w.settings. Digits not yet committed are missing from the result.
// Drawing the model pictures uses it as well as saving, so it works on a copy and leaves the
// window unchanged.
SaverSettings uiEditedSettings(const SettingsWindow& w) {
  SaverSettings s = w.settings;
  for (const SettingRow row : sliderRows) numericSettings[row].set(s, w.numbers[row].value);
  numericSettings[ModelRow].set(s, w.numbers[ModelRow].value);
  s.cols1 = w.editor.gradient;
  return s;
}
