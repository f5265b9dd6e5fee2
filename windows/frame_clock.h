#pragma once
// A 60 frames a second clock for render threads that must not draw as fast as
// they can: each wait sleeps out what is left of the frame's 1/60 s, on the
// shared frame schedule (core/frame_schedule.h) read from timeGetTime.
#include <windows.h>

#include "core/frame_schedule.h"

// 1/60 s rounded up: never more than 60 frames a second.
constexpr uint64_t FramePeriodUs = 16667;

struct FrameClock {
  FrameSchedule schedule;
  bool timerRaised;  // timeBeginPeriod succeeded and needs its timeEndPeriod
};

// Raises the system timer's resolution to 1 ms for the clock's life, so a
// sleep ends on time.
void startFrameClock(FrameClock& clock);
// Sleeps until the next frame is due; a frame that ran late is not made up
// for, the clock starts again from now.
void waitForNextFrame(FrameClock& clock);
void stopFrameClock(FrameClock& clock);
