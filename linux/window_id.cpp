#include "linux/window_id.h"

namespace {

int digitValue(char c, uint32_t base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v >= 0 && static_cast<uint32_t>(v) < base ? v : -1;
}

}  // namespace

bool parseWindowId(const char* text, uint32_t& id) {
  uint32_t base = 10;
  const char* p = text;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  if (*p == '\0') return false;
  uint64_t v = 0;
  for (; *p != '\0'; ++p) {
    const int d = digitValue(*p, base);
    if (d < 0) return false;
    v = v * base + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFu) return false;
  }
  if (v == 0) return false;
  id = static_cast<uint32_t>(v);
  return true;
}

RootTarget rootTargetFrom(const char* xscreensaverWindow) {
  if (xscreensaverWindow == nullptr || xscreensaverWindow[0] == '\0') return {RootTargetKind::RootWindow, 0};
  uint32_t id = 0;
  if (!parseWindowId(xscreensaverWindow, id)) return {RootTargetKind::Malformed, 0};
  return {RootTargetKind::ScreensaverWindow, id};
}
