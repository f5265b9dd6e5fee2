#include "windows/desktop_pacer.h"

namespace {

template <typename Function>
Function lookUp(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

bool composing(const FramePacer& pacer) {
  if (!pacer.compositionEnabled || !pacer.flush) return false;
  BOOL enabled = FALSE;
  return pacer.compositionEnabled(&enabled) >= 0 && enabled;
}

}  // namespace

void startFramePacer(FramePacer& pacer) {
  pacer = FramePacer{};
  pacer.dwmLibrary = LoadLibraryA("dwmapi.dll");
  if (pacer.dwmLibrary) {
    pacer.compositionEnabled = lookUp<DwmIsCompositionEnabledFunction>(pacer.dwmLibrary, "DwmIsCompositionEnabled");
    pacer.flush = lookUp<DwmFlushFunction>(pacer.dwmLibrary, "DwmFlush");
  }
  startFrameClock(pacer.clock);
}

void waitForNextPresent(FramePacer& pacer) {
  if (composing(pacer) && pacer.flush() >= 0) return;
  waitForNextFrame(pacer.clock);
}

void stopFramePacer(FramePacer& pacer) {
  stopFrameClock(pacer.clock);
  if (pacer.dwmLibrary) FreeLibrary(pacer.dwmLibrary);
  pacer = FramePacer{};
}
