#pragma once
// Drawing in the window's logical pixels: every rectangle and point is
// multiplied by the integer scale on its way to the canvas, so the layout is
// the same at every scale. Also the look of the window's controls.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/canvas.h"
#include "ui/controls.h"

namespace theme {
constexpr uint32_t Background = 0x1E2226;
constexpr uint32_t Panel = 0x2A2F35;
constexpr uint32_t Border = 0x4A525B;
constexpr uint32_t Text = 0xE8EAED;
constexpr uint32_t MutedText = 0x9AA4AE;
constexpr uint32_t DisabledText = 0x5F6870;
constexpr uint32_t Accent = 0x4C9AFF;
constexpr uint32_t AccentText = 0x0B1A2E;
constexpr uint32_t Control = 0x3A4149;
constexpr uint32_t ControlHover = 0x454D56;
constexpr uint32_t Field = 0x15181B;
constexpr uint32_t Error = 0xFF7A6B;
constexpr uint32_t Good = 0x7BD88F;
}  // namespace theme

struct Painter {
  Canvas& canvas;
  int32_t scale;
};

Rect toPixels(const Painter& p, const Rect& logical);
void paintFill(Painter& p, const Rect& r, uint32_t color);
void paintFrame(Painter& p, const Rect& r, uint32_t color, int32_t thickness = 1);
// Text at logical (x, y), font pixels `size` logical pixels each.
void paintText(Painter& p, int32_t x, int32_t y, std::string_view text, uint32_t color, int32_t size = 1);
// Centred both ways in r.
void paintTextCentred(Painter& p, const Rect& r, std::string_view text, uint32_t color);
// Vertically centred in r, from its left edge.
void paintTextLeft(Painter& p, const Rect& r, std::string_view text, uint32_t color);

// A rectangle `by` logical pixels larger on every side.
Rect grown(const Rect& r, int32_t by);

struct ButtonLook {
  bool focused = false;
  bool pressed = false;
  bool enabled = true;
  bool primary = false;  // the default button, or the chosen item of a group
};
void paintButton(Painter& p, const Rect& r, std::string_view label, const ButtonLook& look);

// A number row: label, track with a knob, the value, and - and + buttons.
struct SliderParts {
  Rect label, track, value, minus, plus;
};
SliderParts sliderParts(const Rect& row, int32_t labelWidth);
// The value under logical x on the track, clamped to the range.
uint32_t sliderValueAt(const SliderParts& parts, int32_t x, uint32_t low, uint32_t high);
void paintSlider(Painter& p, const SliderParts& parts, std::string_view label, const NumberControl& n, bool focused,
                 int32_t pressedStep);  // -1: the minus button held, +1: plus, 0: neither

void paintTextField(Painter& p, const Rect& r, const TextField& field, bool focused);
