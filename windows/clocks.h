#pragma once
// The render threads' clocks: timeGetTime's wrapping millisecond counter moves
// c (the animation's clock); the performance counter, in microseconds, times
// the frames and their schedule. And the sleep of a render thread that waits
// for its next frame.
#include <windows.h>

#include <cstdint>

// 1/60 s rounded up: never more than 60 frames a second.
constexpr uint64_t FramePeriodUs = 16667;

uint32_t animationClockMs();
uint64_t frameClockUs();

// The system timer at 1 ms while a render thread sleeps between frames, so a
// sleep ends on time.
struct TimerResolution {
  bool raised = false;  // timeBeginPeriod succeeded and needs its timeEndPeriod
};
void raiseTimerResolution(TimerResolution& timer);
void restoreTimerResolution(TimerResolution& timer);

// Whole milliseconds, rounded up: a frame never starts before it is due.
void sleepMicroseconds(uint64_t waitUs);
