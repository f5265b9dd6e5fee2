#include "wayland/seat_input.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace {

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

RunKey runKeyOf(xkb_keysym_t symbol) {
  switch (symbol) {
    case XKB_KEY_q:
    case XKB_KEY_Q: return RunKey::Q;
    case XKB_KEY_Escape: return RunKey::Escape;
    case XKB_KEY_F12: return RunKey::F12;
    default: return RunKey::Other;
  }
}

void onKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
  // Wayland key codes are evdev codes; XKB's are 8 more. Without a keymap yet,
  // a key is still a key (which ends a saver).
  const RunKey runKey =
      seat.keyState != nullptr ? runKeyOf(xkb_state_key_get_one_sym(seat.keyState, key + 8)) : RunKey::Other;
  runEvent(seat.client->run, RunEvent{.kind = RunEventKind::Key, .key = runKey});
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

void onPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface*, wl_fixed_t, wl_fixed_t) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  // No cursor over a saver: a null cursor surface hides it.
  if (seat.client->options->mode == RunMode::Saver) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}

void onPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void onMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}

void onButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
  SeatRecord& seat = *static_cast<SeatRecord*>(data);
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) runEvent(seat.client->run, RunEvent{.kind = RunEventKind::ButtonPress});
}

void onAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void onFrame(void*, wl_pointer*) {}
void onAxisSource(void*, wl_pointer*, uint32_t) {}
void onAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void onAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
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
