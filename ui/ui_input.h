#pragma once
// The input a host hands the settings window: pointer buttons, the keys the
// window acts on and the modifier bits. Platform-free; each host maps its own
// key codes (keysyms, evdev codes, DOM key names) onto these.
#include <cstdint>

enum UiButton : uint32_t { UiLeftButton = 1, UiMiddleButton = 2, UiRightButton = 3 };

// Bits of the buttons held during a pointer motion.
constexpr uint32_t uiButtonBit(UiButton b) { return 1u << (b - 1); }

enum class UiKey {
  Other,  // a key that only types its text
  Tab,
  Enter,
  Escape,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Backspace,
  Delete,
  Space,
};

enum UiModifier : uint32_t { UiShift = 1, UiControl = 2, UiAlt = 4 };

// Two presses of the left button at most this far apart in time and place
// are a double-click, as on the Windows desktop by default.
constexpr uint32_t DoubleClickMs = 500;
constexpr int32_t DoubleClickDistance = 2;  // logical pixels either way
