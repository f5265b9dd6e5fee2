#include "core/thread_choice.h"

namespace {

// A host that paces itself is taken to show 60 frames a second.
constexpr uint64_t AssumedPeriodUs = 16667;

uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

}  // namespace

ThreadChoice startThreadChoice(uint32_t most) {
  if (most == 0) most = 1;
  return ThreadChoice{most, 1, 0, 0};
}

void chooseThreads(ThreadChoice& choice, uint64_t drawUs, uint64_t periodUs) {
  if (periodUs == 0) periodUs = AssumedPeriodUs;
  const uint64_t threads = choice.threads;
  // The work of the frame, in thread-microseconds, as if it split evenly.
  const uint64_t work = drawUs * threads;
  const uint64_t half = periodUs / 2 > 0 ? periodUs / 2 : 1;
  if (drawUs * 4 > periodUs * 3) {
    choice.calm = 0;
    if (++choice.late < LateFramesBeforeMore) return;
    choice.late = 0;
    uint64_t wanted = ceilDiv(work, half);
    if (wanted <= threads) wanted = threads + 1;
    choice.threads = static_cast<uint32_t>(wanted < choice.most ? wanted : choice.most);
    return;
  }
  choice.late = 0;
  // Giving back waits for more room than adding asks for: a frame that fits
  // just under the line must not move back and forth.
  if (threads > 1 && ceilDiv(work, threads - 1) * 8 < periodUs * 5) {
    if (++choice.calm >= CalmFramesBeforeFewer) {
      choice.calm = 0;
      const uint64_t wanted = ceilDiv(work, half);
      choice.threads = static_cast<uint32_t>(wanted < threads - 1 ? (wanted > 0 ? wanted : 1) : threads - 1);
    }
    return;
  }
  choice.calm = 0;
}
