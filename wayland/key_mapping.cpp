#include "wayland/key_mapping.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <cmath>

RunKey runKeyOfKeysym(uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_q:
    case XKB_KEY_Q: return RunKey::Q;
    case XKB_KEY_Escape: return RunKey::Escape;
    case XKB_KEY_F12: return RunKey::F12;
    case XKB_KEY_space: return RunKey::Space;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left: return RunKey::Left;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right: return RunKey::Right;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up: return RunKey::Up;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down: return RunKey::Down;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior: return RunKey::PageUp;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next: return RunKey::PageDown;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home: return RunKey::Home;
    case XKB_KEY_BackSpace: return RunKey::Backspace;
    case XKB_KEY_plus:
    case XKB_KEY_KP_Add: return RunKey::Plus;
    case XKB_KEY_minus:
    case XKB_KEY_KP_Subtract: return RunKey::Minus;
    case XKB_KEY_m:
    case XKB_KEY_M: return RunKey::M;
    case XKB_KEY_c:
    case XKB_KEY_C: return RunKey::C;
    case XKB_KEY_g:
    case XKB_KEY_G: return RunKey::G;
    case XKB_KEY_h:
    case XKB_KEY_H: return RunKey::H;
    case XKB_KEY_i:
    case XKB_KEY_I: return RunKey::I;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab: return RunKey::Tab;
    default: return RunKey::Other;
  }
}

UiKey uiKeyOfKeysym(uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab: return UiKey::Tab;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return UiKey::Enter;
    case XKB_KEY_Escape: return UiKey::Escape;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left: return UiKey::Left;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right: return UiKey::Right;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up: return UiKey::Up;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down: return UiKey::Down;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home: return UiKey::Home;
    case XKB_KEY_End:
    case XKB_KEY_KP_End: return UiKey::End;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior: return UiKey::PageUp;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next: return UiKey::PageDown;
    case XKB_KEY_BackSpace: return UiKey::Backspace;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete: return UiKey::Delete;
    case XKB_KEY_space: return UiKey::Space;
    default: return UiKey::Other;
  }
}

void noteWheelClicks(WheelSteps& wheel, int32_t clicks) {
  wheel.discrete += clicks;
  wheel.hasDiscrete = true;
}

int32_t wheelStepsOf(WheelSteps& wheel, double value) {
  int32_t down = 0;
  if (wheel.hasDiscrete) {
    down = wheel.discrete;
    wheel.discrete = 0;
    wheel.hasDiscrete = false;
    wheel.distance = 0;
  } else {
    wheel.distance += value;
    const double steps = std::trunc(wheel.distance / WheelStepDistance);
    wheel.distance -= steps * WheelStepDistance;
    down = static_cast<int32_t>(steps);
  }
  return -down;  // down the page is towards the user: zoom out
}

void stopWheel(WheelSteps& wheel) { wheel = WheelSteps{}; }
