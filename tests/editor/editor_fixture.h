#pragma once
// A Colors editor over plain memory with a platform that records every
// request and answers the color chooser from a script.
#include <cstdint>
#include <deque>
#include <vector>

#include "gradient/colors_editor.h"

struct ChooserAnswer {
  bool confirm;
  uint32_t color;
};

struct RecordingPlatform {
  std::deque<ChooserAnswer> answers;  // an empty script cancels
  std::vector<uint32_t> offeredSeeds;
  int removeEnabled = -1;             // -1: never set
  int selectedItem = -1;
  int selectCalls = 0;
  std::vector<MarkerRect> repaintedNow;
  std::vector<MarkerRect> repaintedLater;
  std::vector<Swatch> repaintedSwatches;
  uint32_t buttonFace = 0x00332211;   // platform order: blue 0x33, red 0x11

  void forgetRequests() {
    offeredSeeds.clear();
    repaintedNow.clear();
    repaintedLater.clear();
    repaintedSwatches.clear();
    selectCalls = 0;
  }
};

inline EditorPlatform recordingPlatform(RecordingPlatform& r) {
  EditorPlatform p;
  p.context = &r;
  p.pickColor = [](void* c, uint32_t* color) {
    auto& rec = *static_cast<RecordingPlatform*>(c);
    rec.offeredSeeds.push_back(*color);
    if (rec.answers.empty()) return false;
    const ChooserAnswer a = rec.answers.front();
    rec.answers.pop_front();
    if (a.confirm) *color = a.color;
    return a.confirm;
  };
  p.enableRemove = [](void* c, bool on) { static_cast<RecordingPlatform*>(c)->removeEnabled = on ? 1 : 0; };
  p.selectInterpolation = [](void* c, int item) {
    auto& rec = *static_cast<RecordingPlatform*>(c);
    rec.selectedItem = item;
    ++rec.selectCalls;
  };
  p.repaintNow = [](void* c, const MarkerRect& a) { static_cast<RecordingPlatform*>(c)->repaintedNow.push_back(a); };
  p.repaintLater = [](void* c, const MarkerRect& a) {
    static_cast<RecordingPlatform*>(c)->repaintedLater.push_back(a);
  };
  p.repaintSwatch = [](void* c, Swatch s) { static_cast<RecordingPlatform*>(c)->repaintedSwatches.push_back(s); };
  p.buttonFaceColor = [](void* c) { return static_cast<RecordingPlatform*>(c)->buttonFace; };
  return p;
}

inline bool operator==(const MarkerRect& a, const MarkerRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// An opened editor: the record, its two pixel buffers and the recorder.
struct EditorFixture {
  ColorsEditor editor{};
  std::vector<uint32_t> preview = std::vector<uint32_t>(PreviewWidth * PreviewHeight, 0xDEADBEEF);
  std::vector<uint32_t> strip = std::vector<uint32_t>(StripWidth * StripHeight, 0xDEADBEEF);
  RecordingPlatform recorder;
  EditorPlatform platform = recordingPlatform(recorder);

  explicit EditorFixture(const Gradient& g = defaultGradient()) {
    editor.gradient = g;
    editor.previewPixels = preview.data();
    editor.stripPixels = strip.data();
    initEditorView(editor, platform);
  }

  uint32_t stripPixel(int x, int y) const { return strip[(y - StripArea.top) * StripWidth + x]; }

  // A press in the preview whose chooser confirms `color`.
  void addStop(uint16_t x, uint32_t color) {
    recorder.answers.push_back({true, color});
    pressAt(editor, platform, x, 40);
  }
  // A full click on the marker strip: selects without leaving a drag behind.
  void clickStrip(uint16_t x) {
    pressAt(editor, platform, x, 90);
    release(editor);
  }
};

// A gradient with the given stops in the given order (colors 0x00RRGGBB).
inline Gradient gradientWithStops(std::initializer_list<GradientStop> stops) {
  Gradient g = defaultGradient();
  for (const GradientStop& s : stops) g.stops[g.stopCount++] = s;
  return g;
}

// x in the preview whose position is exactly p for the positions used here.
inline uint16_t xForLeft(int left) { return static_cast<uint16_t>(left + 5); }
