#include "windows/clocks.h"

#include <mmsystem.h>

uint32_t animationClockMs() { return timeGetTime(); }

uint64_t frameClockUs() {
  LARGE_INTEGER frequency, count;
  // Every system since Windows XP has the counter; the millisecond counter stands in should one not.
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0 || !QueryPerformanceCounter(&count))
    return static_cast<uint64_t>(timeGetTime()) * 1000;
  const uint64_t ticks = static_cast<uint64_t>(count.QuadPart), perSecond = static_cast<uint64_t>(frequency.QuadPart);
  // Seconds and the rest apart: ticks * 1000000 would overflow after days at a high frequency.
  return ticks / perSecond * 1000000 + ticks % perSecond * 1000000 / perSecond;
}

void raiseTimerResolution(TimerResolution& timer) { timer.raised = timeBeginPeriod(1) == TIMERR_NOERROR; }

void restoreTimerResolution(TimerResolution& timer) {
  if (timer.raised) timeEndPeriod(1);
  timer.raised = false;
}

void sleepMicroseconds(uint64_t waitUs) {
  const DWORD waitMs = static_cast<DWORD>((waitUs + 999) / 1000);
  if (waitMs > 0) Sleep(waitMs);
}
