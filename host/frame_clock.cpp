#include "host/frame_clock.h"

#include <mmsystem.h>

namespace {

constexpr uint32_t FramesPerSecond = 60;

DWORD dueMs(const FrameClock& clock, uint32_t frame) {
  return clock.startMs + static_cast<DWORD>(static_cast<uint64_t>(frame) * 1000 / FramesPerSecond);
}

}  // namespace

void startFrameClock(FrameClock& clock) {
  clock.timerRaised = timeBeginPeriod(1) == TIMERR_NOERROR;
  clock.startMs = timeGetTime();
  clock.frame = 0;
}

void waitForNextFrame(FrameClock& clock) {
  const DWORD now = timeGetTime();
  const DWORD due = dueMs(clock, clock.frame + 1);
  // Unsigned differences: the millisecond counter wraps every 49 days.
  const DWORD ahead = due - now;
  if (ahead <= 1000 / FramesPerSecond + 1) {
    Sleep(ahead);
    ++clock.frame;
  } else {
    // Late by more than a frame (or the clock went back): start again from now.
    clock.startMs = now;
    clock.frame = 0;
  }
}

void stopFrameClock(FrameClock& clock) {
  if (clock.timerRaised) timeEndPeriod(1);
  clock.timerRaised = false;
}
