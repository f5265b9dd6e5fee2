// The Colors editor's model inside the settings window. The model is the one
// the Windows Colors editor runs, unchanged: this file only answers what it
// asks of its platform. Its color chooser must answer at once; this window's
// chooser answers with a later event, so a call that asks is undone, the
// chooser opens, and the call runs again from the same state with the answer
// (and so on, for a double-click that offers one marker after another). The
// model is deterministic, so it ends exactly as it would with a chooser that
// blocks.
#include <algorithm>
#include <cstring>

#include "gradient/gradient.h"
#include "ui/painter.h"
#include "ui/settings_window_parts.h"

namespace {

SettingsWindow& windowOf(void* context) { return *static_cast<SettingsWindow*>(context); }

bool pickColor(void* context, uint32_t* color) {
  SettingsWindow& w = windowOf(context);
  if (w.answersUsed < w.pending.answers.size()) {
    const ColorAnswer a = w.pending.answers[w.answersUsed++];
    if (a.confirmed) *color = a.color;
    return a.confirmed;
  }
  // Unanswered: note the seed and cancel; the call is undone and run again.
  if (!w.asked) w.askedSeed = *color;
  w.asked = true;
  return false;
}

EditorPlatform windowEditorPlatform(SettingsWindow& w) {
  EditorPlatform p;
  p.context = &w;
  p.pickColor = pickColor;
  p.enableRemove = [](void* c, bool on) {
    windowOf(c).removeEnabled = on;
    windowOf(c).dirty = true;
  };
  p.selectInterpolation = [](void* c, int item) {
    windowOf(c).interpolationItem = item;
    windowOf(c).dirty = true;
  };
  p.repaintNow = [](void* c, const MarkerRect&) { windowOf(c).dirty = true; };
  p.repaintLater = [](void* c, const MarkerRect&) { windowOf(c).dirty = true; };
  p.repaintSwatch = [](void* c, Swatch) { windowOf(c).dirty = true; };
  // The strip's ground is the window's panel, in the platform's order.
  p.buttonFaceColor = [](void*) { return swapRedBlue(theme::Panel); };
  return p;
}

// Everything a call can change, for undoing one that asked for a color.
struct EditorState {
  Gradient gradient;
  MarkerRect markerRects[MaxGradientStops];
  int32_t selected;
  uint8_t dragging;
  std::vector<uint32_t> preview, strip;
  bool removeEnabled;
  int interpolationItem;
};

EditorState saveState(const SettingsWindow& w) {
  EditorState s;
  s.gradient = w.editor.gradient;
  std::memcpy(s.markerRects, w.editor.markerRects, sizeof s.markerRects);
  s.selected = w.editor.selected;
  s.dragging = w.editor.dragging;
  s.preview = w.previewPixels;
  s.strip = w.stripPixels;
  s.removeEnabled = w.removeEnabled;
  s.interpolationItem = w.interpolationItem;
  return s;
}

void restoreState(SettingsWindow& w, const EditorState& s) {
  w.editor.gradient = s.gradient;
  std::memcpy(w.editor.markerRects, s.markerRects, sizeof s.markerRects);
  w.editor.selected = s.selected;
  w.editor.dragging = s.dragging;
  std::copy(s.preview.begin(), s.preview.end(), w.previewPixels.begin());
  std::copy(s.strip.begin(), s.strip.end(), w.stripPixels.begin());
  w.removeEnabled = s.removeEnabled;
  w.interpolationItem = s.interpolationItem;
}

void runPending(SettingsWindow& w) {
  const EditorState before = saveState(w);
  w.answersUsed = 0;
  w.asked = false;
  const EditorPlatform& p = w.editorPlatform;
  const PendingEditorCall& call = w.pending;
  switch (call.call) {
    case EditorCall::Press: pressAt(w.editor, p, call.x, call.y); break;
    case EditorCall::DoubleClick: doubleClickAt(w.editor, p, call.x, call.y); break;
    case EditorCall::StartColor: pickStartColor(w.editor, p); break;
    case EditorCall::EndColor: pickEndColor(w.editor, p); break;
  }
  w.dirty = true;
  if (!w.asked) {
    w.pending.active = false;
    return;
  }
  restoreState(w, before);
  w.pending.active = true;
  openChooser(w.chooser, w.askedSeed, w.settings.ccols);
  placeChooser(w.chooser, static_cast<int32_t>(w.width) / w.scale, static_cast<int32_t>(w.height) / w.scale);
}

}  // namespace

void openEditorOn(SettingsWindow& w, const Gradient& gradient) {
  w.previewPixels.assign(PreviewWidth * PreviewHeight, 0);
  w.stripPixels.assign(StripWidth * StripHeight, 0);
  w.editor = ColorsEditor{};
  w.editor.gradient = gradient;
  w.editor.previewPixels = w.previewPixels.data();
  w.editor.stripPixels = w.stripPixels.data();
  w.editorPlatform = windowEditorPlatform(w);
  w.pending = PendingEditorCall{};
  initEditorView(w.editor, w.editorPlatform);
  w.dirty = true;
}

void startEditorCall(SettingsWindow& w, EditorCall call, uint16_t x, uint16_t y) {
  w.pending = PendingEditorCall{true, call, x, y, {}};
  runPending(w);
}

void chooserClosed(SettingsWindow& w) {
  w.chooser.open = false;
  w.dirty = true;
  if (!w.pending.active) return;
  w.pending.answers.push_back(ColorAnswer{w.chooser.confirmed, w.chooser.color});
  runPending(w);
}
