#pragma once
// The pace of the frames shown through GDI on full-screen windows (the desktop
// mode, the scaled classic frame): where the desktop compositor runs, a frame
// waits for its next present (DwmFlush, looked up at run time: Windows XP has
// no dwmapi.dll); elsewhere the run's frame schedule, at 60 frames a second.
#include <windows.h>

#include <cstdint>

#include "windows/clocks.h"

using DwmIsCompositionEnabledFunction = HRESULT(WINAPI*)(BOOL* enabled);
using DwmFlushFunction = HRESULT(WINAPI*)();

struct FramePacer {
  HMODULE dwmLibrary;  // null where there is none
  DwmIsCompositionEnabledFunction compositionEnabled;
  DwmFlushFunction flush;
  TimerResolution timer;
};

void startFramePacer(FramePacer& pacer);
// Once per frame, after it is on the screen, with the wait the run's schedule
// gives (frameDone). Composition is asked afresh each time (it can be switched
// off while the saver runs); a failing flush falls back on the schedule's wait,
// so a frame never goes by without a wait.
void waitForNextPresent(FramePacer& pacer, uint64_t scheduleWaitUs);
void stopFramePacer(FramePacer& pacer);
