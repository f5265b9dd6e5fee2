#include "windows/frame_clock.h"

#include <mmsystem.h>

namespace {

// The millisecond counter in microseconds. It wraps every 49 days; the
// schedule takes the wrap for a clock that went back and starts again.
uint64_t nowUs() { return static_cast<uint64_t>(timeGetTime()) * 1000; }

}  // namespace

void startFrameClock(FrameClock& clock) {
  clock.timerRaised = timeBeginPeriod(1) == TIMERR_NOERROR;
  clock.schedule = startFrameSchedule(FramePeriodUs, nowUs());
}

void waitForNextFrame(FrameClock& clock) {
  const uint64_t waitUs = waitBeforeNextFrame(clock.schedule, nowUs());
  // Whole milliseconds, rounded up: a frame never starts before it is due.
  const DWORD waitMs = static_cast<DWORD>((waitUs + 999) / 1000);
  if (waitMs > 0) Sleep(waitMs);
}

void stopFrameClock(FrameClock& clock) {
  if (clock.timerRaised) timeEndPeriod(1);
  clock.timerRaised = false;
}
