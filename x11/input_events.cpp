/*
 * Translates X keysyms, button numbers and pointer positions into the run's and the settings
 * window's own input types, keeping no state between calls. The two key tables are separate
 * because the same key can matter to one and not the other; a keysym that a table does not list
 * becomes Other.
 */
#include "x11/input_events.h"

#include <X11/keysym.h>

// Letters are listed in both cases, so Shift or Caps Lock makes no difference. Tab, Return, End
// and Delete give Other here, though uiKeyForKeysym knows them.
RunKey runKeyForKeysym(uint64_t keysym) {
  switch (keysym) {
    case XK_q:
    case XK_Q: return RunKey::Q;
    case XK_Escape: return RunKey::Escape;
    case XK_F12: return RunKey::F12;
    case XK_space:
    case XK_KP_Space: return RunKey::Space;
    case XK_Left:
    case XK_KP_Left: return RunKey::Left;
    case XK_Right:
    case XK_KP_Right: return RunKey::Right;
    case XK_Up:
    case XK_KP_Up: return RunKey::Up;
    case XK_Down:
    case XK_KP_Down: return RunKey::Down;
    case XK_Page_Up:
    case XK_KP_Page_Up: return RunKey::PageUp;
    case XK_Page_Down:
    case XK_KP_Page_Down: return RunKey::PageDown;
    case XK_Home:
    case XK_KP_Home: return RunKey::Home;
    case XK_BackSpace: return RunKey::Backspace;
    // '=' is where '+' is without Shift on many layouts.
    case XK_plus:
    case XK_equal:
    case XK_KP_Add: return RunKey::Plus;
    case XK_minus:
    case XK_KP_Subtract: return RunKey::Minus;
    case XK_m:
    case XK_M: return RunKey::M;
    case XK_c:
    case XK_C: return RunKey::C;
    case XK_g:
    case XK_G: return RunKey::G;
    case XK_h:
    case XK_H: return RunKey::H;
    case XK_i:
    case XK_I: return RunKey::I;
    default: return RunKey::Other;
  }
}

UiKey uiKeyForKeysym(uint64_t keysym) {
  switch (keysym) {
    case XK_Tab:
    case XK_KP_Tab:
    // Shift+Tab arrives as its own keysym and gives the same Tab, so the result alone does not
    // tell the two apart.
    case XK_ISO_Left_Tab: return UiKey::Tab;
    case XK_Return:
    case XK_KP_Enter: return UiKey::Enter;
    case XK_Escape: return UiKey::Escape;
    case XK_Left:
    case XK_KP_Left: return UiKey::Left;
    case XK_Right:
    case XK_KP_Right: return UiKey::Right;
    case XK_Up:
    case XK_KP_Up: return UiKey::Up;
    case XK_Down:
    case XK_KP_Down: return UiKey::Down;
    case XK_Home:
    case XK_KP_Home: return UiKey::Home;
    case XK_End:
    case XK_KP_End: return UiKey::End;
    case XK_Page_Up:
    case XK_KP_Page_Up: return UiKey::PageUp;
    case XK_Page_Down:
    case XK_KP_Page_Down: return UiKey::PageDown;
    case XK_BackSpace: return UiKey::Backspace;
    case XK_Delete:
    case XK_KP_Delete: return UiKey::Delete;
    case XK_space:
    case XK_KP_Space: return UiKey::Space;
    default: return UiKey::Other;
  }
}

// The event is reset and given its position before the button is checked, so it is overwritten
// even when the result is false.
bool runButtonEvent(bool pressed, uint32_t button, int32_t x, int32_t y, RunEvent& event) {
  event = RunEvent{};
  event.x = x;
  event.y = y;
  if (button == 4 || button == 5) {
    // X sends a press and a release for each wheel notch; taking only the press makes one notch
    // one step.
    if (!pressed) return false;
    event.kind = RunEventKind::Wheel;
    event.wheel = button == 4 ? 1 : -1;
    return true;
  }
  // Button 0 and those from 6 up end here, so event.button is 1 to 3 for a press or release.
  if (button < 1 || button > 3) return false;
  event.kind = pressed ? RunEventKind::ButtonPress : RunEventKind::ButtonRelease;
  event.button = button;
  return true;
}

RunEvent runMotionEvent(int32_t x, int32_t y) {
  RunEvent event;
  event.kind = RunEventKind::Motion;
  event.x = x;
  event.y = y;
  return event;
}
