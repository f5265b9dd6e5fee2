#pragma once
// The settings window's own color chooser: a saturation-value square and a
// hue bar, red, green and blue sliders, the color as #rrggbb, the sixteen
// custom colors of the settings, the new color beside the old one, OK and
// Cancel. It keeps the chosen color as RGB, so a color opened and confirmed
// comes back exactly. Coordinates are the window's logical pixels.
#include <cstdint>

#include "ui/color_math.h"
#include "ui/controls.h"
#include "ui/painter.h"
#include "ui/ui_input.h"

enum class ChooserPart { Square, Hue, Red, Green, Blue, Hex, Custom, AddCustom, Ok, Cancel, None };

constexpr int CustomColorCount = 16;
constexpr int32_t ChooserWidth = 400;
constexpr int32_t ChooserHeight = 318;

struct ColorChooser {
  bool open = false;
  bool finished = false;   // OK or Cancel was chosen; `confirmed` says which
  bool confirmed = false;
  uint32_t original = 0;   // the seed, 0x00RRGGBB
  uint32_t color = 0;      // the choice so far, 0x00RRGGBB
  Hsv hsv{};               // where the square and the bar show it
  NumberControl red{}, green{}, blue{};
  TextField hex;
  uint32_t* customColors = nullptr;  // CustomColorCount colors, 0x00BBGGRR as the settings keep them
  int customSelected = 0;
  ChooserPart focus = ChooserPart::Square;
  ChooserPart captured = ChooserPart::None;  // what the held button drags
  ChooserPart pressed = ChooserPart::None;   // the button under a press
  int32_t x = 0, y = 0;    // top left in the window
};

void openChooser(ColorChooser& c, uint32_t seed, uint32_t* customColors);
// Centres the chooser in a window of this logical size.
void placeChooser(ColorChooser& c, int32_t windowWidth, int32_t windowHeight);
// Where each part is, in the window's logical pixels.
Rect chooserPartRect(const ColorChooser& c, ChooserPart part);
Rect customCellRect(const ColorChooser& c, int index);

// Each returns true when what the chooser shows changed.
bool chooserPointerDown(ColorChooser& c, int32_t x, int32_t y);
bool chooserPointerMotion(ColorChooser& c, int32_t x, int32_t y, bool leftHeld);
bool chooserPointerUp(ColorChooser& c, int32_t x, int32_t y);
bool chooserKey(ColorChooser& c, UiKey key, uint32_t modifiers, std::string_view text);

void paintChooser(Painter& p, const ColorChooser& c);
