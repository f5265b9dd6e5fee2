/*
 * Turns logical rectangles, text and controls into canvas drawing, multiplying by the painter's
 * scale at the last step. The controls are built from the fill, frame and text calls and so work
 * in logical pixels. Slider geometry is computed apart from its painting, so that pointer code can
 * ask for the same parts and turn a position on the track back into a value.
 */
#include "ui/painter.h"

#include <algorithm>

Rect toPixels(const Painter& p, const Rect& r) {
  const int64_t s = p.scale;
  // The product is taken in 64 bits and clamped, so a huge logical rectangle saturates instead of
  // overflowing.
  const auto cut = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return Rect{cut(r.x * s), cut(r.y * s), cut(r.w * s), cut(r.h * s)};
}

void paintFill(Painter& p, const Rect& r, uint32_t color) { fillRect(p.canvas, toPixels(p, r), color); }

void paintFrame(Painter& p, const Rect& r, uint32_t color, int32_t thickness) {
  strokeRect(p.canvas, toPixels(p, r), color, thickness * p.scale);
}

void paintText(Painter& p, int32_t x, int32_t y, std::string_view text, uint32_t color, int32_t size) {
  drawText(p.canvas, x * p.scale, y * p.scale, text, color, size * p.scale);
}

void paintTextCentred(Painter& p, const Rect& r, std::string_view text, uint32_t color) {
  const int32_t x = r.x + (r.w - textWidth(text)) / 2;
  const int32_t y = r.y + (r.h - textHeight(text)) / 2 + 1;
  paintText(p, x, y, text, color);
}

void paintTextLeft(Painter& p, const Rect& r, std::string_view text, uint32_t color) {
  paintText(p, r.x, r.y + (r.h - FontCellHeight) / 2 + 1, text, color);
}

Rect grown(const Rect& r, int32_t by) { return Rect{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

void paintButton(Painter& p, const Rect& r, std::string_view label, const ButtonLook& look) {
  uint32_t face = look.pressed ? theme::ControlHover : theme::Control;
  uint32_t ink = look.enabled ? theme::Text : theme::DisabledText;
  if (look.primary && look.enabled) {
    face = look.pressed ? 0x3A7FD8 : theme::Accent;
    ink = theme::AccentText;
  }
  paintFill(p, r, face);
  paintFrame(p, r, look.focused ? theme::Text : theme::Border);
  paintTextCentred(p, r, label, ink);
}

// Places the parts from the right edge inward, and the track takes what is left. A row at x 12,
// 330 wide, with a label of 96 gives plus at 324, minus at 304, the value at 262 and a track from
// 108 that is 148 wide.
SliderParts sliderParts(const Rect& row, int32_t labelWidth) {
  constexpr int32_t Step = 18, ValueWidth = 36, Gap = 6;
  SliderParts s;
  s.label = Rect{row.x, row.y, labelWidth, row.h};
  const int32_t right = row.x + row.w;
  s.plus = Rect{right - Step, row.y + (row.h - Step) / 2, Step, Step};
  s.minus = Rect{s.plus.x - 2 - Step, s.plus.y, Step, Step};
  s.value = Rect{s.minus.x - Gap - ValueWidth, s.plus.y, ValueWidth, Step};
  const int32_t trackLeft = row.x + labelWidth;
  s.track = Rect{trackLeft, row.y + (row.h - 14) / 2, std::max(s.value.x - Gap - trackLeft, 20), 14};
  return s;
}

uint32_t sliderValueAt(const SliderParts& parts, int32_t x, uint32_t low, uint32_t high) {
  // A track w pixels wide has w - 1 steps from its first pixel to its last; the minimum of 1 keeps
  // the division valid. With a width of 148 and a range of 0 to 10, offset 73 gives (730 + 73) /
  // 147 = 5.
  const int64_t span = std::max(parts.track.w - 1, 1);
  const int64_t offset = std::clamp<int64_t>(int64_t{x} - parts.track.x, 0, span);
  // Rounded to the nearest value, so each end of the track is an end of the range.
  return static_cast<uint32_t>(low + (offset * (int64_t{high} - low) + span / 2) / span);
}

namespace {

// The reverse of sliderValueAt, rounded down: value 5 of 0 to 10 on a track 148 wide lands 73
// pixels in, which maps back to 5. A range with a single value counts as 1 to avoid dividing by
// zero.
int32_t knobCentre(const SliderParts& parts, uint32_t value, uint32_t low, uint32_t high) {
  const int64_t span = std::max(parts.track.w - 1, 1);
  const int64_t range = std::max<int64_t>(int64_t{high} - low, 1);
  return static_cast<int32_t>(parts.track.x + (int64_t{value} - low) * span / range);
}

}  // namespace

void paintSlider(Painter& p, const SliderParts& parts, std::string_view label, const NumberControl& n, bool focused,
                 int32_t pressedStep) {
  paintTextLeft(p, parts.label, label, focused ? theme::Text : theme::MutedText);
  const Rect& t = parts.track;
  const int32_t knob = knobCentre(parts, n.value, n.low, n.high);
  const int32_t groove = t.y + t.h / 2 - 2;
  paintFill(p, Rect{t.x, groove, t.w, 4}, theme::Field);
  paintFill(p, Rect{t.x, groove, knob - t.x + 1, 4}, theme::Accent);
  // The knob is 9 wide around its centre, so at either end of the range it sticks out 4 pixels
  // past the track.
  paintFill(p, Rect{knob - 4, t.y, 9, t.h}, focused ? theme::Text : 0xC5CBD2);
  paintFrame(p, Rect{knob - 4, t.y, 9, t.h}, theme::Background);
  paintFill(p, parts.value, theme::Field);
  paintFrame(p, parts.value, focused ? theme::Accent : theme::Border);
  const std::string text = numberText(n);
  paintText(p, parts.value.x + parts.value.w - 4 - textWidth(text), parts.value.y + (parts.value.h - FontCellHeight) / 2 + 1,
            text, n.entry.empty() ? theme::Text : theme::Accent);
  ButtonLook minus, plus;
  minus.pressed = pressedStep < 0;
  plus.pressed = pressedStep > 0;
  minus.enabled = n.value > n.low;
  plus.enabled = n.value < n.high;
  paintButton(p, parts.minus, "-", minus);
  paintButton(p, parts.plus, "+", plus);
}

void paintTextField(Painter& p, const Rect& r, const TextField& field, bool focused) {
  paintFill(p, r, theme::Field);
  paintFrame(p, r, focused ? theme::Accent : theme::Border);
  // The text scrolls so that the caret stays inside the field.
  const int32_t room = std::max((r.w - 8) / FontCellWidth, 1);
  const size_t caret = std::min(field.caret, field.text.size());
  // With room for 20 characters and the caret at 25, the text starts at character 5 and the caret
  // stands just after the last one shown.
  const size_t first = caret > static_cast<size_t>(room) ? caret - room : 0;
  const std::string_view shown = std::string_view(field.text).substr(first, room);
  const int32_t y = r.y + (r.h - FontCellHeight) / 2 + 1;
  paintText(p, r.x + 4, y, shown, theme::Text);
  if (focused) paintFill(p, Rect{r.x + 4 + static_cast<int32_t>(caret - first) * FontCellWidth - 1, y, 1, FontCellHeight}, theme::Accent);
}
