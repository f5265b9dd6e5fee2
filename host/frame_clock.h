#pragma once
// A 60 frames a second clock for render threads that must not draw as fast as
// they can: each wait sleeps out what is left of the frame's 1/60 s.
#include <windows.h>

#include <cstdint>

struct FrameClock {
  DWORD startMs;    // timeGetTime of frame 0
  uint32_t frame;   // frames begun
  bool timerRaised; // timeBeginPeriod succeeded and needs its timeEndPeriod
};

// Raises the system timer's resolution to 1 ms for the clock's life, so a
// sleep ends on time.
void startFrameClock(FrameClock& clock);
// Sleeps until frame `frame + 1` is due (frame k is due at k * 1000 / 60 ms);
// a frame that ran late is not made up for, the clock starts again from now.
void waitForNextFrame(FrameClock& clock);
void stopFrameClock(FrameClock& clock);
