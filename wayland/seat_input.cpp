#include "wayland/seat_input.h"

#include <sys/mman.h>
#include <unistd.h>

#include <linux/input-event-codes.h>

#include <algorithm>

#include "posix/monotonic_clock.h"
#include "ui/settings_window.h"
#include "wayland/frame_drawing.h"
#include "wayland/pointer_cursor.h"

namespace {

// --- where input goes: the settings window (--configure), the window's
// explorer once the window has a size, else the run (whose end rule decides)

DrawnSurface* surfaceRecordOf(Client& client, wl_surface* surface) {
  for (const auto& s : client.surfaces) {
    if (s->surface == surface) return s.get();
  }
  return nullptr;  // one of libdecor's decorations
}

bool exploringNow(const Client& client) {
  if (!client.exploring) return false;
  for (const auto& s : client.surfaces) {
    if (s->output == nullptr && s->screen.engine.width != 0) return true;
  }
  return false;
}

void deliver(Client& client, const RunEvent& event) {
  if (exploringNow(client)) {
    explorerEvent(client.explorer, client.run, event, millisecondClock());
  } else {
    runEvent(client.run, event);
  }
}

// Windows take only what comes over their own surface; a saver any input.
bool windowMode(const Client& client) {
  return client.options->mode == RunMode::Window || client.options->mode == RunMode::Configure;
}

// --- keyboard

void onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && seat.client->xkb != nullptr) {
    void* text = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      // The text ends in a NUL within `size`.
      xkb_keymap* keymap = xkb_keymap_new_from_string(seat.client->xkb, static_cast<const char*>(text),
                                                      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
      ::munmap(text, size);
      if (keymap != nullptr) {
        xkb_state_unref(seat.keyState);
        xkb_keymap_unref(seat.keymap);
        seat.keymap = keymap;
        seat.keyState = xkb_state_new(keymap);
      }
    }
  }
  ::close(fd);
}

void onKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void onKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

uint32_t uiModifiersOf(xkb_state* state) {
  uint32_t modifiers = 0;
  if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0) modifiers |= UiShift;
  if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0) modifiers |= UiControl;
  if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0) modifiers |= UiAlt;
  return modifiers;
}

void settingsKey(SettingsWindow& window, xkb_state* state, uint32_t code) {
  char text[16] = {};
  xkb_state_key_get_utf8(state, code, text, sizeof text);
  uiKey(window, uiKeyOfKeysym(xkb_state_key_get_one_sym(state, code)), uiModifiersOf(state), text);
}

void onKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
  // Wayland key codes are evdev codes; XKB's are 8 more.
  const uint32_t code = key + 8;
  if (seat.client->settingsWindow != nullptr) {
    if (seat.keyState != nullptr) settingsKey(*seat.client->settingsWindow, seat.keyState, code);
    return;
  }
  // Without a keymap yet, a key is still a key (which ends a saver).
  const RunKey runKey =
      seat.keyState != nullptr ? runKeyOfKeysym(xkb_state_key_get_one_sym(seat.keyState, code)) : RunKey::Other;
  deliver(*seat.client, RunEvent{.kind = RunEventKind::Key, .key = runKey});
}

void onModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                 uint32_t group) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  if (seat.keyState != nullptr) xkb_state_update_mask(seat.keyState, depressed, latched, locked, 0, 0, group);
}

void onRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener keyboardListener = {onKeymap, onKeyboardEnter, onKeyboardLeave, onKey, onModifiers,
                                               onRepeatInfo};

// --- pointer

BufferPoint pointerPoint(const SeatRecord& seat) {
  return bufferPointOf(*seat.pointerFocus, seat.pointerX, seat.pointerY);
}

void pointerMoved(SeatRecord& seat) {
  if (seat.pointerFocus == nullptr) return;
  const BufferPoint p = pointerPoint(seat);
  if (seat.client->settingsWindow != nullptr) {
    uiPointerMotion(*seat.client->settingsWindow, p.x, p.y, seat.heldButtons);
  } else if (exploringNow(*seat.client)) {
    deliver(*seat.client, RunEvent{.kind = RunEventKind::Motion, .x = p.x, .y = p.y});
  }
}

void onPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                    wl_fixed_t y) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  seat.pointerFocus = surfaceRecordOf(*seat.client, surface);
  seat.pointerX = wl_fixed_to_double(x);
  seat.pointerY = wl_fixed_to_double(y);
  // No cursor over a saver: a null cursor surface hides it. Over a window the
  // arrow; over libdecor's decorations libdecor sets its own.
  if (seat.client->options->mode == RunMode::Saver) {
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
  } else if (seat.pointerFocus != nullptr) {
    showPointerCursor(*seat.client, pointer, serial);
  }
  pointerMoved(seat);
}

void onPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  seat.pointerFocus = nullptr;
  seat.heldButtons = 0;
}

void onMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  seat.pointerX = wl_fixed_to_double(x);
  seat.pointerY = wl_fixed_to_double(y);
  pointerMoved(seat);
}

// evdev's button codes as the run and the window number them; 0: another.
uint32_t buttonNumber(uint32_t code) {
  switch (code) {
    case BTN_LEFT: return UiLeftButton;
    case BTN_MIDDLE: return UiMiddleButton;
    case BTN_RIGHT: return UiRightButton;
    default: return 0;
  }
}

void onButton(void* data, wl_pointer*, uint32_t, uint32_t time, uint32_t code, uint32_t state) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  Client& client = *seat.client;
  const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
  if (!windowMode(client)) {
    if (pressed) runEvent(client.run, RunEvent{.kind = RunEventKind::ButtonPress});
    return;
  }
  const uint32_t button = buttonNumber(code);
  if (seat.pointerFocus == nullptr || button == 0) return;
  const uint32_t bit = uiButtonBit(static_cast<UiButton>(button));
  seat.heldButtons = pressed ? seat.heldButtons | bit : seat.heldButtons & ~bit;
  const BufferPoint p = pointerPoint(seat);
  if (client.settingsWindow != nullptr) {
    if (pressed) {
      uiPointerDown(*client.settingsWindow, p.x, p.y, static_cast<UiButton>(button), time);
    } else {
      uiPointerUp(*client.settingsWindow, p.x, p.y, static_cast<UiButton>(button));
    }
    return;
  }
  deliver(client, RunEvent{.kind = pressed ? RunEventKind::ButtonPress : RunEventKind::ButtonRelease,
                           .button = button, .x = p.x, .y = p.y});
}

void onAxis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
  const int32_t steps = wheelStepsOf(seat.wheel, wl_fixed_to_double(value));
  if (steps == 0 || seat.pointerFocus == nullptr || !exploringNow(*seat.client)) return;
  const BufferPoint p = pointerPoint(seat);
  deliver(*seat.client, RunEvent{.kind = RunEventKind::Wheel, .x = p.x, .y = p.y, .wheel = steps});
}

void onFrame(void*, wl_pointer*) {}
void onAxisSource(void*, wl_pointer*, uint32_t) {}

void onAxisStop(void* data, wl_pointer*, uint32_t, uint32_t axis) {
  if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) stopWheel(static_cast<SeatRecord*>(data)->wheel);
}

void onAxisDiscrete(void* data, wl_pointer*, uint32_t axis, int32_t discrete) {
  if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) noteWheelClicks(static_cast<SeatRecord*>(data)->wheel, discrete);
}

void onAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener pointerListener = {onPointerEnter, onPointerLeave, onMotion,       onButton,
                                             onAxis,         onFrame,        onAxisSource,   onAxisStop,
                                             onAxisDiscrete, onAxisValue120};

// --- seat

void dropKeyboard(SeatRecord& seat) {
  if (seat.keyboard == nullptr) return;
  if (seat.version >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(seat.keyboard);
  } else {
    wl_keyboard_destroy(seat.keyboard);
  }
  seat.keyboard = nullptr;
  xkb_state_unref(seat.keyState);
  xkb_keymap_unref(seat.keymap);
  seat.keyState = nullptr;
  seat.keymap = nullptr;
}

void dropPointer(SeatRecord& seat) {
  if (seat.pointer == nullptr) return;
  if (seat.version >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(seat.pointer);
  } else {
    wl_pointer_destroy(seat.pointer);
  }
  seat.pointer = nullptr;
  seat.pointerFocus = nullptr;
  seat.heldButtons = 0;
}

void onCapabilities(void* data, wl_seat* wlSeat, uint32_t capabilities) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && seat.keyboard == nullptr) {
    seat.keyboard = wl_seat_get_keyboard(wlSeat);
    wl_keyboard_add_listener(seat.keyboard, &keyboardListener, &seat);
  } else if (!keyboard) {
    dropKeyboard(seat);
  }
  if (pointer && seat.pointer == nullptr) {
    seat.pointer = wl_seat_get_pointer(wlSeat);
    wl_pointer_add_listener(seat.pointer, &pointerListener, &seat);
  } else if (!pointer) {
    dropPointer(seat);
  }
}

void onSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener = {onCapabilities, onSeatName};

void destroySeat(SeatRecord& seat) {
  dropKeyboard(seat);
  dropPointer(seat);
  if (seat.version >= WL_SEAT_RELEASE_SINCE_VERSION) {
    wl_seat_release(seat.seat);
  } else {
    wl_seat_destroy(seat.seat);
  }
}

}  // namespace

void addSeat(Client& client, uint32_t globalName, uint32_t version) {
  auto seat = std::make_unique<SeatRecord>();
  seat->client = &client;
  seat->globalName = globalName;
  seat->version = std::min(version, 5u);
  seat->seat = static_cast<wl_seat*>(wl_registry_bind(client.registry, globalName, &wl_seat_interface, seat->version));
  wl_seat_add_listener(seat->seat, &seatListener, seat.get());
  client.seats.push_back(std::move(seat));
}

void removeSeat(Client& client, uint32_t globalName) {
  auto at = std::find_if(client.seats.begin(), client.seats.end(),
                         [globalName](const auto& s) { return s->globalName == globalName; });
  if (at == client.seats.end()) return;
  destroySeat(**at);
  client.seats.erase(at);
}

void destroySeats(Client& client) {
  for (const auto& seat : client.seats) destroySeat(*seat);
  client.seats.clear();
}
