/*
 * Runs the color chooser as plain functions over one ColorChooser: the pointer and key handlers
 * change it, and paintChooser draws it without changing it. Input that yields RGB goes through
 * takeRgb, input on the square or the bar through takeHsv. Both end in showInControls, so the
 * sliders and the hex text follow the color. openChooser must run before the handlers, since it
 * resets the state they work on. The caller learns the outcome from finished and confirmed.
 */
#include "ui/color_chooser.h"

#include <algorithm>
#include <cstdio>

#include "gradient/gradient.h"

namespace {

// Both the Tab order and the list chooserPointerDown tests for hits. chooserKey searches it for
// the current focus, so any part that can hold the focus must be listed.
constexpr ChooserPart focusOrder[] = {ChooserPart::Square, ChooserPart::Hue,    ChooserPart::Red,
                                      ChooserPart::Green,  ChooserPart::Blue,   ChooserPart::Hex,
                                      ChooserPart::Custom, ChooserPart::AddCustom, ChooserPart::Ok,
                                      ChooserPart::Cancel};

std::string hexText(uint32_t color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", color & 0xFFFFFF);
  return text;
}

// Takes six hex digits in either case, with or without one leading '#', and writes color only on
// success, so a half-typed text leaves the caller's value alone. "#ff8000" gives 0xFF8000; "#fff"
// fails on its length.
bool parseHex(std::string_view text, uint32_t& color) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6) return false;
  uint32_t v = 0;
  for (const char ch : text) {
    int d;
    if (ch >= '0' && ch <= '9') {
      d = ch - '0';
    } else if (ch >= 'a' && ch <= 'f') {
      d = ch - 'a' + 10;
    } else if (ch >= 'A' && ch <= 'F') {
      d = ch - 'A' + 10;
    } else {
      return false;
    }
    v = v << 4 | static_cast<uint32_t>(d);
  }
  color = v;
  return true;
}

// Rebuilding the three controls also drops digits being typed in them. rewriteHex is false while
// the user types in the hex field, where new text would move the caret to the end.
void showInControls(ColorChooser& c, bool rewriteHex) {
  c.red = numberControl(0, 255, redOf(c.color));
  c.green = numberControl(0, 255, greenOf(c.color));
  c.blue = numberControl(0, 255, blueOf(c.color));
  if (rewriteHex) setFieldText(c.hex, hexText(c.color));
}

// A color given as RGB: the square and bar follow, keeping the hue (and the
// saturation) where the color has none, so a gray does not throw the bar to red.
void takeRgb(ColorChooser& c, uint32_t rgb, bool rewriteHex = true) {
  c.color = rgb & 0xFFFFFF;
  const Hsv h = hsvFromRgb(c.color);
  // 0x808080 arriving at hue 240 sets saturation 0 and value 0.502 but leaves the hue at 240.
  // Black skips this block, so both hue and saturation stay.
  if (h.value > 0.0) {
    if (h.saturation > 0.0) c.hsv.hue = h.hue;
    c.hsv.saturation = h.saturation;
  }
  c.hsv.value = h.value;
  showInControls(c, rewriteHex);
}

// Does not read hsv back from the color: rounding to 8 bits would shift the markers, and black
// would lose the place the user dragged to.
void takeHsv(ColorChooser& c) {
  c.color = rgbFromHsv(c.hsv);
  showInControls(c, true);
}

// Leaves open set and color as it stands, even on Cancel, so a caller must check confirmed before
// using the color.
void finish(ColorChooser& c, bool confirmed) {
  c.finished = true;
  c.confirmed = confirmed;
  c.captured = ChooserPart::None;
  c.pressed = ChooserPart::None;
}

Rect local(const ColorChooser& c, int32_t x, int32_t y, int32_t w, int32_t h) { return Rect{c.x + x, c.y + y, w, h}; }

Rect sliderRow(const ColorChooser& c, int i) { return local(c, 12, 202 + 24 * i, ChooserWidth - 24, 22); }

// Points into c, so changes through it reach the chooser. The null for other parts lets chooserKey
// test whether a slider has the focus.
NumberControl* channel(ColorChooser& c, ChooserPart part) {
  switch (part) {
    case ChooserPart::Red: return &c.red;
    case ChooserPart::Green: return &c.green;
    case ChooserPart::Blue: return &c.blue;
    default: return nullptr;
  }
}

void channelsChanged(ColorChooser& c) { takeRgb(c, rgbOf(c.red.value, c.green.value, c.blue.value)); }

// The square and the bar under the pointer.
void dragTo(ColorChooser& c, ChooserPart part, int32_t x, int32_t y) {
  const Rect r = chooserPartRect(c, part);
  // Dividing by the size less one lets the last pixel reach exactly 1, and the clamp lets a drag
  // run outside the part. 80 pixels down the 160-pixel bar is 80/159 = 0.503, a hue of 181.1
  // degrees.
  const double fy = std::clamp((y - r.y) / double(r.h - 1), 0.0, 1.0);
  if (part == ChooserPart::Square) {
    c.hsv.saturation = std::clamp((x - r.x) / double(r.w - 1), 0.0, 1.0);
    c.hsv.value = 1.0 - fy;
  } else {
    c.hsv.hue = std::min(fy * 360.0, 359.999);
  }
  takeHsv(c);
}

// Settles unfinished typing: a slider entry is committed, and the hex text is replaced by the
// current color, so an incomplete one disappears.
void leaveField(ColorChooser& c) {
  for (ChooserPart part : {ChooserPart::Red, ChooserPart::Green, ChooserPart::Blue}) {
    if (commitEntry(*channel(c, part))) channelsChanged(c);
  }
  setFieldText(c.hex, hexText(c.color));
}

void focusOn(ColorChooser& c, ChooserPart part) {
  // Skipped when the part already has the focus, so half-typed hex text survives a click that only
  // moves the caret.
  if (c.focus != part) leaveField(c);
  c.focus = part;
}

void takeCustom(ColorChooser& c) {
  // The settings keep red in the low byte: 0x000080FF there is taken as 0xFF8000.
  if (c.customColors != nullptr) takeRgb(c, swapRedBlue(c.customColors[c.customSelected]));
}

// Writes straight into the caller's array, so a later Cancel does not undo it. The selection then
// moves on, from 15 back to 0, so repeated adds fill successive cells.
void addCustom(ColorChooser& c) {
  if (c.customColors == nullptr) return;
  c.customColors[c.customSelected] = swapRedBlue(c.color);
  c.customSelected = (c.customSelected + 1) % CustomColorCount;
}

void activate(ColorChooser& c, ChooserPart part) {
  switch (part) {
    // leaveField comes first so that digits still being typed count in the confirmed color.
    case ChooserPart::Ok: leaveField(c); finish(c, true); break;
    case ChooserPart::Cancel: finish(c, false); break;
    case ChooserPart::AddCustom: addCustom(c); break;
    case ChooserPart::Custom: takeCustom(c); break;
    default: break;
  }
}

}  // namespace

// The position is carried over the reset, so the chooser may be placed before it is opened.
// customColors may be null; otherwise the pointer is kept, and its CustomColorCount colors must
// stay valid while the chooser is in use.
void openChooser(ColorChooser& c, uint32_t seed, uint32_t* customColors) {
  const int32_t x = c.x, y = c.y;
  c = ColorChooser{};
  c.x = x;
  c.y = y;
  c.open = true;
  c.original = seed & 0xFFFFFF;
  c.customColors = customColors;
  c.hex.maxLength = 7;
  c.hsv = Hsv{0.0, 0.0, 0.0};
  takeRgb(c, c.original);
}

void placeChooser(ColorChooser& c, int32_t windowWidth, int32_t windowHeight) {
  c.x = std::max((windowWidth - ChooserWidth) / 2, 0);
  c.y = std::max((windowHeight - ChooserHeight) / 2, 0);
}

// Painting and hit testing both take the parts' places from here, so what is drawn and what reacts
// stay together.
Rect chooserPartRect(const ColorChooser& c, ChooserPart part) {
  switch (part) {
    case ChooserPart::Square: return local(c, 12, 30, 160, 160);
    case ChooserPart::Hue: return local(c, 182, 30, 16, 160);
    case ChooserPart::Red: return sliderRow(c, 0);
    case ChooserPart::Green: return sliderRow(c, 1);
    case ChooserPart::Blue: return sliderRow(c, 2);
    case ChooserPart::Hex: return local(c, 246, 92, 70, 20);
    case ChooserPart::Custom: return local(c, 210, 132, 8 * 22 - 2, 2 * 22 - 2);
    case ChooserPart::AddCustom: return local(c, 210, 178, 120, 20);
    case ChooserPart::Ok: return local(c, 232, 284, 74, 24);
    case ChooserPart::Cancel: return local(c, 314, 284, 74, 24);
    case ChooserPart::None: break;
  }
  return Rect{0, 0, 0, 0};
}

Rect customCellRect(const ColorChooser& c, int index) {
  const Rect all = chooserPartRect(c, ChooserPart::Custom);
  // Index 10 is column 2 of row 1: 44 pixels right, 22 down. Cells of 20 at a spacing of 22 leave
  // gaps that belong to no cell.
  return Rect{all.x + (index % 8) * 22, all.y + (index / 8) * 22, 20, 20};
}

// The focus moves before the part acts, so an entry typed in another slider is committed before
// the new change is applied. A press outside the parts changes nothing and returns false.
bool chooserPointerDown(ColorChooser& c, int32_t x, int32_t y) {
  for (const ChooserPart part : focusOrder) {
    const Rect r = chooserPartRect(c, part);
    if (!rectContains(r, x, y)) continue;
    focusOn(c, part);
    switch (part) {
      case ChooserPart::Square:
      case ChooserPart::Hue:
        c.captured = part;
        dragTo(c, part, x, y);
        break;
      case ChooserPart::Red:
      case ChooserPart::Green:
      case ChooserPart::Blue: {
        NumberControl& n = *channel(c, part);
        const SliderParts s = sliderParts(r, 20);
        if (rectContains(s.minus, x, y)) {
          // In 64 bits 0 - 1 is -1, which setNumber clamps to 0; unsigned it would wrap and end at
          // 255.
          setNumber(n, int64_t{n.value} - 1);
        } else if (rectContains(s.plus, x, y)) {
          setNumber(n, int64_t{n.value} + 1);
        } else if (rectContains(grown(s.track, 3), x, y)) {
          c.captured = part;
          setNumber(n, sliderValueAt(s, x, 0, 255));
        }
        channelsChanged(c);
        break;
      }
      case ChooserPart::Custom:
        for (int i = 0; i < CustomColorCount; ++i) {
          if (rectContains(customCellRect(c, i), x, y)) {
            c.customSelected = i;
            takeCustom(c);
          }
        }
        break;
      case ChooserPart::Hex:
        // The max keeps a press left of the text from turning into a huge size_t; the min stops at
        // the end of the text.
        c.hex.caret = std::min(c.hex.text.size(), static_cast<size_t>(std::max(0, (x - r.x - 4 + 3) / FontCellWidth)));
        break;
      default:
        c.pressed = part;
        break;
    }
    return true;
  }
  return false;
}

bool chooserPointerMotion(ColorChooser& c, int32_t x, int32_t y, bool leftHeld) {
  // Ends a drag whose release did not arrive here; otherwise the part would follow a pointer with
  // no button held.
  if (!leftHeld) {
    c.captured = ChooserPart::None;
    return false;
  }
  switch (c.captured) {
    case ChooserPart::Square:
    case ChooserPart::Hue: dragTo(c, c.captured, x, y); return true;
    case ChooserPart::Red:
    case ChooserPart::Green:
    case ChooserPart::Blue:
      setNumber(*channel(c, c.captured), sliderValueAt(sliderParts(chooserPartRect(c, c.captured), 20), x, 0, 255));
      channelsChanged(c);
      return true;
    default: return false;
  }
}

bool chooserPointerUp(ColorChooser& c, int32_t x, int32_t y) {
  // Read before the reset, which also runs when the pointer has slid off the button, so that press
  // ends without acting.
  const ChooserPart pressed = c.pressed;
  c.captured = ChooserPart::None;
  c.pressed = ChooserPart::None;
  // A button acts when the button is released over it, as push buttons do.
  if (pressed != ChooserPart::None && rectContains(chooserPartRect(c, pressed), x, y)) activate(c, pressed);
  return pressed != ChooserPart::None;
}

// The focused part gets the key first; what it does not use falls through to Space, Enter and
// Escape at the end. With digits typed in a slider, the first Enter commits them and the first
// Escape drops them; the next one confirms or cancels.
bool chooserKey(ColorChooser& c, UiKey key, uint32_t modifiers, std::string_view text) {
  if (key == UiKey::Tab) {
    int i = 0;
    while (focusOrder[i] != c.focus) ++i;
    const int n = static_cast<int>(std::size(focusOrder));
    // Adding n - 1 modulo n steps back without a negative index: Shift+Tab from Square gives (0 +
    // 9) % 10 = 9, Cancel.
    focusOn(c, focusOrder[(i + ((modifiers & UiShift) ? n - 1 : 1)) % n]);
    return true;
  }
  if (NumberControl* n = channel(c, c.focus)) {
    if (key == UiKey::Enter && commitEntry(*n)) {
      channelsChanged(c);
      return true;
    }
    if (numberKey(*n, key, text)) {
      // While digits are being typed the color waits: updating it would rebuild the control and
      // wipe them.
      if (n->entry.empty()) channelsChanged(c);
      return true;
    }
  }
  if (c.focus == ChooserPart::Hex && key != UiKey::Enter && key != UiKey::Escape && textFieldKey(c.hex, key, text)) {
    uint32_t typed;
    // Until the text is complete the last good color stands. Passing false leaves the text and
    // caret as typed.
    if (parseHex(c.hex.text, typed)) takeRgb(c, typed, false);
    return true;
  }
  const double step = 1.0 / 100.0;
  if (c.focus == ChooserPart::Square || c.focus == ChooserPart::Hue) {
    Hsv& h = c.hsv;
    const bool square = c.focus == ChooserPart::Square;
    bool moved = true;
    switch (key) {
      case UiKey::Left: if (square) h.saturation = std::max(h.saturation - step, 0.0); else moved = false; break;
      case UiKey::Right: if (square) h.saturation = std::min(h.saturation + step, 1.0); else moved = false; break;
      case UiKey::Up:
        // Up lowers the hue because the bar has 0 at its top.
        if (square) h.value = std::min(h.value + step, 1.0); else h.hue = std::max(h.hue - 1.0, 0.0);
        break;
      case UiKey::Down:
        if (square) h.value = std::max(h.value - step, 0.0); else h.hue = std::min(h.hue + 1.0, 359.0);
        break;
      default: moved = false; break;
    }
    if (moved) {
      takeHsv(c);
      return true;
    }
  }
  if (c.focus == ChooserPart::Custom) {
    const int moves[] = {key == UiKey::Left ? -1 : 0, key == UiKey::Right ? 1 : 0, key == UiKey::Up ? -8 : 0,
                         key == UiKey::Down ? 8 : 0};
    for (int m : moves) {
      if (m == 0) continue;
      // Adding CustomColorCount avoids a negative remainder: Up from 3 gives (3 - 8 + 16) % 16 =
      // 11, the same column in the other row. The color is taken later, when Space or Enter
      // activates the cell.
      c.customSelected = (c.customSelected + m + CustomColorCount) % CustomColorCount;
      return true;
    }
  }
  switch (key) {
    case UiKey::Space:
      activate(c, c.focus);
      return true;
    case UiKey::Enter:
      activate(c, c.focus == ChooserPart::Cancel || c.focus == ChooserPart::AddCustom || c.focus == ChooserPart::Custom
                      ? c.focus
                      : ChooserPart::Ok);
      return true;
    case UiKey::Escape: finish(c, false); return true;
    default: return false;
  }
}

void paintChooser(Painter& p, const ColorChooser& c) {
  const Rect frame{c.x, c.y, ChooserWidth, ChooserHeight};
  // A shadow, then the panel over the dimmed window.
  blendRect(p.canvas, Rect{0, 0, static_cast<int32_t>(p.canvas.width), static_cast<int32_t>(p.canvas.height)},
            0x000000, 120);
  paintFill(p, Rect{frame.x + 4, frame.y + 4, frame.w, frame.h}, 0x0C0E10);
  paintFill(p, frame, theme::Panel);
  paintFrame(p, frame, theme::Border);
  paintText(p, c.x + 12, c.y + 10, "Choose a color", theme::Text);

  // The square at the canvas's own resolution: one color per canvas pixel.
  const Rect sq = chooserPartRect(c, ChooserPart::Square);
  const Rect sqPixels = toPixels(p, sq);
  for (int32_t py = 0; py < sqPixels.h; ++py) {
    for (int32_t px = 0; px < sqPixels.w; ++px) {
      const Hsv h{c.hsv.hue, px / double(sqPixels.w - 1), 1.0 - py / double(sqPixels.h - 1)};
      putPixel(p.canvas, sqPixels.x + px, sqPixels.y + py, rgbFromHsv(h));
    }
  }
  // The inverse of dragTo, rounded to the nearest pixel: saturation 0.5 lands 80 pixels in. The
  // marker is black on bright colors and white on dark ones so that it stays visible.
  const int32_t sx = sq.x + static_cast<int32_t>(c.hsv.saturation * (sq.w - 1) + 0.5);
  const int32_t sy = sq.y + static_cast<int32_t>((1.0 - c.hsv.value) * (sq.h - 1) + 0.5);
  paintFrame(p, Rect{sx - 4, sy - 4, 9, 9}, c.hsv.value > 0.5 ? 0x000000 : 0xFFFFFF);
  paintFrame(p, grown(sq, 1), c.focus == ChooserPart::Square ? theme::Accent : theme::Border);

  const Rect hue = chooserPartRect(c, ChooserPart::Hue);
  const Rect huePixels = toPixels(p, hue);
  for (int32_t py = 0; py < huePixels.h; ++py) {
    const uint32_t color = rgbFromHsv(Hsv{std::min(py / double(huePixels.h - 1) * 360.0, 359.999), 1.0, 1.0});
    fillRect(p.canvas, Rect{huePixels.x, huePixels.y + py, huePixels.w, 1}, color);
  }
  const int32_t hy = hue.y + static_cast<int32_t>(c.hsv.hue / 360.0 * (hue.h - 1) + 0.5);
  paintFrame(p, Rect{hue.x - 2, hy - 2, hue.w + 4, 5}, 0xFFFFFF);
  paintFrame(p, grown(hue, 1), c.focus == ChooserPart::Hue ? theme::Accent : theme::Border);

  const Rect fresh = local(c, 210, 30, 85, 40), old = local(c, 303, 30, 85, 40);
  paintFill(p, fresh, c.color);
  paintFill(p, old, c.original);
  paintFrame(p, grown(fresh, 1), theme::Border);
  paintFrame(p, grown(old, 1), theme::Border);
  paintText(p, fresh.x, fresh.y + fresh.h + 4, "new", theme::MutedText);
  paintText(p, old.x, old.y + old.h + 4, "old", theme::MutedText);

  const Rect hex = chooserPartRect(c, ChooserPart::Hex);
  paintTextLeft(p, Rect{c.x + 210, hex.y, 30, hex.h}, "Hex", theme::MutedText);
  paintTextField(p, hex, c.hex, c.focus == ChooserPart::Hex);

  paintText(p, c.x + 210, c.y + 118, "Custom colors", theme::MutedText);
  for (int i = 0; i < CustomColorCount; ++i) {
    const Rect cell = customCellRect(c, i);
    // With no array the cells show black, and takeCustom and addCustom do nothing.
    paintFill(p, cell, c.customColors ? swapRedBlue(c.customColors[i]) : 0);
    const bool chosen = i == c.customSelected;
    paintFrame(p, grown(cell, 1), chosen ? (c.focus == ChooserPart::Custom ? theme::Accent : theme::Text) : theme::Border);
  }
  ButtonLook add;
  add.focused = c.focus == ChooserPart::AddCustom;
  add.pressed = c.pressed == ChooserPart::AddCustom;
  paintButton(p, chooserPartRect(c, ChooserPart::AddCustom), "Add to custom", add);

  const char* names[] = {"R", "G", "B"};
  const ChooserPart rows[] = {ChooserPart::Red, ChooserPart::Green, ChooserPart::Blue};
  const NumberControl* values[] = {&c.red, &c.green, &c.blue};
  for (int i = 0; i < 3; ++i) {
    paintSlider(p, sliderParts(chooserPartRect(c, rows[i]), 20), names[i], *values[i], c.focus == rows[i], 0);
  }
  ButtonLook ok, cancel;
  ok.primary = true;
  ok.focused = c.focus == ChooserPart::Ok;
  ok.pressed = c.pressed == ChooserPart::Ok;
  cancel.focused = c.focus == ChooserPart::Cancel;
  cancel.pressed = c.pressed == ChooserPart::Cancel;
  paintButton(p, chooserPartRect(c, ChooserPart::Ok), "OK", ok);
  paintButton(p, chooserPartRect(c, ChooserPart::Cancel), "Cancel", cancel);
}
