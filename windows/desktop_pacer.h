#pragma once
// The desktop mode's frame pace: where the desktop compositor runs, a frame
// waits for its next present (DwmFlush, looked up at run time: Windows XP has
// no dwmapi.dll); elsewhere the 60 frames a second clock.
#include <windows.h>

#include "windows/frame_clock.h"

using DwmIsCompositionEnabledFunction = HRESULT(WINAPI*)(BOOL* enabled);
using DwmFlushFunction = HRESULT(WINAPI*)();

struct FramePacer {
  HMODULE dwmLibrary;  // null where there is none
  DwmIsCompositionEnabledFunction compositionEnabled;
  DwmFlushFunction flush;
  FrameClock clock;
};

void startFramePacer(FramePacer& pacer);
// Once per frame, after it is on the screen. Composition is asked afresh each
// time (it can be switched off while the saver runs); a failing flush falls
// back on the clock, so a frame never goes by without a wait.
void waitForNextPresent(FramePacer& pacer);
void stopFramePacer(FramePacer& pacer);
