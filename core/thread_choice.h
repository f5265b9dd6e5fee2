#pragma once
// How many threads draw the next frame: as few as hold the frame rate. Two
// frames in a row whose drawing took more than three quarters of the period
// get more threads at once (as many as would bring it to half the period, at
// most `most`; one slow frame alone is taken for the machine's noise); a run
// of frames that would still take less than five eighths of the period with a
// thread fewer gives threads back (down to what would take half the period),
// so a saver that one thread can hold runs on one.
// The times are the drawing's alone: presenting does not get faster with more
// threads. Pure: the run measures, this decides. Platform-free.
#include <cstdint>

struct ThreadChoice {
  uint32_t most;     // the pool's threads
  uint32_t threads;  // for the next frame, 1 .. most
  uint32_t calm;     // frames in a row that could have done with a thread fewer
  uint32_t late;     // frames in a row that took more than three quarters of the period
};

// Late frames in a row before threads are added.
constexpr uint32_t LateFramesBeforeMore = 2;

// Frames in a row that could do with a thread fewer before one is given back.
constexpr uint32_t CalmFramesBeforeFewer = 30;

// Starts with one thread: the first frames show what the settings cost.
ThreadChoice startThreadChoice(uint32_t most);

// After a frame drawn on choice.threads threads in drawUs, of a period of
// periodUs (0: paced by the host's clock, taken as 60 frames a second).
void chooseThreads(ThreadChoice& choice, uint64_t drawUs, uint64_t periodUs);
