#pragma once
// The editing logic of the window's small controls, apart from where they
// sit and how they look: a number in a range (slider with stepper buttons and
// a typed entry) and a one-line text field. Platform-free.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/ui_input.h"

struct NumberControl {
  uint32_t low, high;
  uint32_t value;     // always within low..high
  std::string entry;  // digits being typed; empty when none
};

NumberControl numberControl(uint32_t low, uint32_t high, uint32_t value);
// Sets the value, clamped to the range; drops a typed entry.
void setNumber(NumberControl& n, int64_t value);
// A typed entry becomes the value, clamped (an empty entry changes nothing).
// True when there was one.
bool commitEntry(NumberControl& n);
// Arrows step by one (left and down lower it), Page keys by a tenth of the
// range, Home and End go to the ends; digits start or extend an entry,
// Backspace shortens it, Escape drops it. True when the key was used.
bool numberKey(NumberControl& n, UiKey key, std::string_view text);
// What the control shows: the entry while typing, else the value.
std::string numberText(const NumberControl& n);

struct TextField {
  std::string text;
  size_t caret = 0;          // 0..text.size()
  size_t maxLength = 4096;
};

// Printable ASCII is inserted at the caret; Backspace, Delete, Left, Right,
// Home and End edit and move. True when the key was used.
bool textFieldKey(TextField& field, UiKey key, std::string_view text);
void setFieldText(TextField& field, std::string_view text);
