#pragma once
// Scripts of the user's actions on the Colors editor, with the stops they
// must leave: the model runs them in tests/editor, and the Linux settings
// window runs the same scripts through its pointer events in tests/ui, which
// must end with the same gradient record. Coordinates are the editor's own.
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"

enum class EditorStepKind {
  Press,          // the left button goes down at (x, y)
  Release,        // and up
  MoveHeld,       // the pointer moves to x with the button held
  MoveUp,         // the pointer moves to x with the button up
  DoubleClick,    // press, release, second press as a double-click, release
  Remove,         // "Remove color"
  Reset,          // "Reset"
  Interpolation,  // the interpolation list's item x
  StartColor,     // a click on the start swatch
  EndColor,       // a click on the end swatch
};

struct EditorStep {
  EditorStepKind kind;
  uint16_t x = 0, y = 0;
  std::vector<ChooserAnswer> answers = {};  // what each chooser the step opens is answered
};

struct EditorActionCase {
  const char* name;
  Gradient start;
  std::vector<EditorStep> steps;
  std::vector<GradientStop> stops;  // the used stops afterwards
  uint32_t startColor = 0x000000, endColor = 0xFFFFFF;
  uint16_t interpolation = Linear;
};

inline std::vector<EditorActionCase> editorActionCases() {
  constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, Gray = 0x808080;
  using K = EditorStepKind;
  const Gradient three = gradientWithStops({{Red, 0.2f}, {Green, 0.4f}, {Blue, 0.6f}});
  Gradient full = defaultGradient();
  for (int i = 0; i < 255; ++i) full.stops[full.stopCount++] = {Gray, 0.5f};
  std::vector<GradientStop> fullStops(256, GradientStop{Gray, 0.5f});
  fullStops[0] = GradientStop{Red, static_cast<float>(95 * static_cast<double>(0.002f))};  // not 0.19f
  Gradient colored = gradientWithStops({{Red, 0.5f}});
  colored.startColor = Blue;
  colored.endColor = Green;
  return {
      {"a stop before the others is sorted first",
       three,
       {{K::Press, 302, 90}, {K::Release}, {K::Press, 55, 40, {{true, Gray}}}, {K::Release}},
       {{Gray, 0.1f}, {Red, 0.2f}, {Green, 0.4f}, {Blue, 0.6f}}},
      {"a press at x = 38 gives 0.066",
       defaultGradient(),
       {{K::Press, 38, 40, {{true, Red}}}, {K::Release}},
       {{Red, 0.066f}}},
      {"the ends of the preview", defaultGradient(),
       {{K::Press, 5, 30, {{true, Red}}}, {K::Release}, {K::Press, 504, 79, {{true, Blue}}}, {K::Release}},
       {{Red, 0.0f}, {Blue, 0.998f}}},
      {"a cancelled chooser adds nothing", three, {{K::Press, 200, 40, {{false, 0}}}, {K::Release}},
       {{Red, 0.2f}, {Green, 0.4f}, {Blue, 0.6f}}},
      {"a drag past both neighbours and beyond the ends",
       three,
       {{K::Press, 102, 90}, {K::MoveHeld, 300}, {K::MoveHeld, 600}, {K::MoveHeld, 0}, {K::MoveHeld, 255},
        {K::Release}, {K::MoveHeld, 400}},
       {{Green, 0.4f}, {Red, 0.5f}, {Blue, 0.6f}}},
      {"a move with the button up ends the drag",
       three,
       {{K::Press, 102, 90}, {K::MoveHeld, 130}, {K::MoveUp, 300}, {K::MoveHeld, 400}, {K::Release}},
       {{Red, 0.25f}, {Green, 0.4f}, {Blue, 0.6f}}},
      {"overlapping markers: cancel the first offer, confirm the second",
       gradientWithStops({{Red, 0.2f}, {Blue, 0.208f}}),
       {{K::DoubleClick, 106, 90, {{false, 0}, {true, Gray}}}},
       {{Red, 0.2f}, {Gray, 0.208f}}},
      {"a double-click recolors the marker",
       three,
       {{K::DoubleClick, 202, 88, {{true, Gray}}}},
       {{Red, 0.2f}, {Gray, 0.4f}, {Blue, 0.6f}}},
      {"remove the second of four stops",
       gradientWithStops({{Red, 0.1f}, {Green, 0.3f}, {Blue, 0.5f}, {Gray, 0.75f}}),
       {{K::Press, 152, 90}, {K::Release}, {K::Remove}, {K::Remove}},
       {{Red, 0.1f}, {Blue, 0.5f}, {Gray, 0.75f}}},
      {"remove ends a drag", three, {{K::Press, 102, 90}, {K::Remove}, {K::MoveHeld, 300}, {K::Release}},
       {{Green, 0.4f}, {Blue, 0.6f}}},
      {"reset keeps the interpolation",
       colored,
       {{K::Interpolation, Sinusoidal}, {K::Reset}, {K::Press, 405, 40, {{true, Blue}}}, {K::Release}},
       {{Blue, 0.8f}},
       0x000000,
       0xFFFFFF,
       Sinusoidal},
      {"start and end colors, one cancelled",
       colored,
       {{K::StartColor, 0, 0, {{true, Gray}}}, {K::EndColor, 0, 0, {{false, 0}}}, {K::EndColor, 0, 0, {{true, Red}}},
        {K::Interpolation, Sinusoidal}, {K::Interpolation, Linear}},
       {{Red, 0.5f}},
       Gray,
       Red},
      {"the 256th stop, and no more",
       full,
       {{K::Press, 100, 40, {{true, Red}}}, {K::Release}, {K::Press, 100, 40, {{true, Blue}}}, {K::Release}},
       fullStops},
  };
}

// The model's side: each step as the Windows dialog calls the model.
inline void runOnModel(EditorFixture& f, const EditorStep& step) {
  f.recorder.answers.assign(step.answers.begin(), step.answers.end());
  ColorsEditor& e = f.editor;
  const EditorPlatform& p = f.platform;
  switch (step.kind) {
    case EditorStepKind::Press: pressAt(e, p, step.x, step.y); break;
    case EditorStepKind::Release: release(e); break;
    case EditorStepKind::MoveHeld: pointerMoved(e, p, step.x, true); break;
    case EditorStepKind::MoveUp: pointerMoved(e, p, step.x, false); break;
    case EditorStepKind::DoubleClick:
      pressAt(e, p, step.x, step.y);
      release(e);
      doubleClickAt(e, p, step.x, step.y);
      release(e);
      break;
    case EditorStepKind::Remove: removeSelected(e, p); break;
    case EditorStepKind::Reset: resetGradient(e, p); break;
    case EditorStepKind::Interpolation: changeInterpolation(e, p, step.x); break;
    case EditorStepKind::StartColor: pickStartColor(e, p); break;
    case EditorStepKind::EndColor: pickEndColor(e, p); break;
  }
}
