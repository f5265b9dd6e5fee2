#pragma once
// When the next frame starts: frame k is due at start + k * period on the
// host's microsecond clock. A frame that ran late is not made up for (no run of
// frames without a wait to catch up), and a clock that reads earlier than the
// last frame was due (it went back, or a 32-bit counter wrapped) starts the
// schedule again. Pure: the host reads its clock and sleeps. Platform-free.
#include <cstdint>

struct FrameSchedule {
  uint64_t periodUs;
  uint64_t startUs;    // when frame 0 was due
  uint64_t nextFrame;  // the one the next wait is for, due at startUs + nextFrame * periodUs
};

// Frame 0 begins now.
FrameSchedule startFrameSchedule(uint64_t periodUs, uint64_t nowUs);

// Called once a frame is done, with the clock read then: the microseconds to
// wait before the next frame begins (at most one period).
//  - on time: the rest of the time to the next frame's due time;
//  - late by less than a period: none, and the frame after keeps its due time,
//    which is then still ahead;
//  - late by a period or more: none, and the schedule starts again from now;
//  - early (before the last frame was due): the schedule starts again from
//    now, with one whole period to wait.
uint64_t waitBeforeNextFrame(FrameSchedule& schedule, uint64_t nowUs);
