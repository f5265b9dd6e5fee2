#include "core/frame_schedule.h"

FrameSchedule startFrameSchedule(uint64_t periodUs, uint64_t nowUs) { return FrameSchedule{periodUs, nowUs, 1}; }

uint64_t waitBeforeNextFrame(FrameSchedule& s, uint64_t nowUs) {
  const uint64_t dueUs = s.startUs + s.nextFrame * s.periodUs;
  const uint64_t lastDueUs = dueUs - s.periodUs;
  if (nowUs < lastDueUs) {
    // The frame just shown counts as frame 0, begun now; frame 1 is waited for.
    s = FrameSchedule{s.periodUs, nowUs, 2};
    return s.periodUs;
  }
  if (nowUs < dueUs) {
    ++s.nextFrame;
    return dueUs - nowUs;
  }
  if (nowUs - dueUs < s.periodUs) {
    ++s.nextFrame;
    return 0;
  }
  // Catching up would draw frames back to back; the next frame is frame 0, now.
  s = FrameSchedule{s.periodUs, nowUs, 1};
  return 0;
}
