/*
 * Holds a frame back either by the compositor's flush or by a sleep of the length the caller
 * passes. Starting loads the library and raises the timer resolution; stopping undoes both, so the
 * two calls belong in pairs around the waits.
 */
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
  raiseTimerResolution(pacer.timer);
}

void waitForNextPresent(FramePacer& pacer, uint64_t scheduleWaitUs) {
  if (composing(pacer) && pacer.flush() >= 0) return;
  sleepMicroseconds(scheduleWaitUs);
}

void stopFramePacer(FramePacer& pacer) {
  restoreTimerResolution(pacer.timer);
  if (pacer.dwmLibrary) FreeLibrary(pacer.dwmLibrary);
  // Drops the pointers into the unloaded library, so a later wait would sleep instead of calling
  // them.
  pacer = FramePacer{};
}
