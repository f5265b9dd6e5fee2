#pragma once
// Window ids as hacks receive them: from --window-id and from the
// XSCREENSAVER_WINDOW variable that XScreenSaver sets for --root.
#include <cstdint>

// Decimal digits, or 0x / 0X and hex digits, naming 1..0xFFFFFFFF (an X
// resource id has 32 bits; 0 is None). Nothing else, no spaces or signs.
bool parseWindowId(const char* text, uint32_t& id);

enum class RootTargetKind { RootWindow, ScreensaverWindow, Malformed };

struct RootTarget {
  RootTargetKind kind;
  uint32_t window;  // for ScreensaverWindow
};

// Where --root draws, given $XSCREENSAVER_WINDOW (null when unset): that
// window when it holds an id, the root window when it is unset or empty.
RootTarget rootTargetFrom(const char* xscreensaverWindow);
