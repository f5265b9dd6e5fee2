/*
 * Edits a number control or a text field in place, one key at a time. A number has a settled value
 * and, while the user types, digits in entry that leave the value alone until commitEntry. The
 * range is enforced in setNumber, which the other functions use to change the value. False from a
 * key function tells the caller that the key is still free to use.
 */
#include "ui/controls.h"

#include <algorithm>

namespace {

bool printable(char c) { return c >= 32 && c <= 126; }

}  // namespace

NumberControl numberControl(uint32_t low, uint32_t high, uint32_t value) {
  NumberControl n{low, high, low, {}};
  setNumber(n, value);
  return n;
}

void setNumber(NumberControl& n, int64_t value) {
  // The 64-bit argument lets a step below 0 or a ten-digit entry be clamped instead of wrapping.
  // low must not exceed high.
  n.value = static_cast<uint32_t>(std::clamp<int64_t>(value, n.low, n.high));
  n.entry.clear();
}

bool commitEntry(NumberControl& n) {
  if (n.entry.empty()) return false;
  // At most ten digits are kept, so the number fits in 64 bits.
  setNumber(n, std::stoll(n.entry));
  return true;
}

bool numberKey(NumberControl& n, UiKey key, std::string_view text) {
  const int64_t page = std::max<int64_t>(1, (int64_t{n.high} - n.low) / 10);
  switch (key) {
    case UiKey::Left:
    // Committing first makes the step count from the typed number: "12" then Left gives 11.
    case UiKey::Down: commitEntry(n); setNumber(n, int64_t{n.value} - 1); return true;
    case UiKey::Right:
    case UiKey::Up: commitEntry(n); setNumber(n, int64_t{n.value} + 1); return true;
    case UiKey::PageDown: commitEntry(n); setNumber(n, int64_t{n.value} - page); return true;
    case UiKey::PageUp: commitEntry(n); setNumber(n, int64_t{n.value} + page); return true;
    case UiKey::Home: setNumber(n, n.low); return true;
    case UiKey::End: setNumber(n, n.high); return true;
    case UiKey::Backspace: {
      // The shown number loses its last digit; nothing left reads as 0.
      std::string digits = n.entry.empty() ? std::to_string(n.value) : n.entry;
      // A value of 128 becomes the entry "12", while value itself is still 128.
      digits.pop_back();
      n.entry = digits.empty() ? std::string("0") : digits;
      return true;
    }
    case UiKey::Escape:
      if (n.entry.empty()) return false;
      n.entry.clear();
      return true;
    default: break;
  }
  bool used = false;
  for (const char c : text) {
    if (c < '0' || c > '9') continue;
    if (n.entry == "0") n.entry.clear();
    // Digits past the tenth are dropped but still count as used.
    if (n.entry.size() < 10) n.entry.push_back(c);
    used = true;
  }
  return used;
}

std::string numberText(const NumberControl& n) { return n.entry.empty() ? std::to_string(n.value) : n.entry; }

bool textFieldKey(TextField& field, UiKey key, std::string_view text) {
  field.caret = std::min(field.caret, field.text.size());
  switch (key) {
    case UiKey::Backspace:
      // With the caret at the start nothing is erased, yet the key counts as used.
      if (field.caret > 0) field.text.erase(--field.caret, 1);
      return true;
    case UiKey::Delete:
      if (field.caret < field.text.size()) field.text.erase(field.caret, 1);
      return true;
    case UiKey::Left:
      if (field.caret > 0) --field.caret;
      return true;
    case UiKey::Right:
      if (field.caret < field.text.size()) ++field.caret;
      return true;
    case UiKey::Home: field.caret = 0; return true;
    case UiKey::End: field.caret = field.text.size(); return true;
    default: break;
  }
  bool used = false;
  for (const char c : text) {
    if (!printable(c) || field.text.size() >= field.maxLength) continue;
    // Inserts at the old caret, then steps past the new character.
    field.text.insert(field.caret++, 1, c);
    used = true;
  }
  return used;
}

void setFieldText(TextField& field, std::string_view text) {
  field.text.assign(text.substr(0, field.maxLength));
  field.caret = field.text.size();
}
