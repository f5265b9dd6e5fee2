// The threads a frame is drawn with, from the time frames take: one where one
// holds the rate, more at once when a frame runs long, one fewer after a calm
// run, never past the pool's.
#include "core/thread_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint64_t Period = 16667;

struct Step {
  uint64_t drawUs;
  uint32_t frames;   // this many frames, each drawUs long
  uint32_t threads;  // chosen after them
};

struct ChoiceCase {
  const char* name;
  uint32_t most;
  uint64_t periodUs;
  std::vector<Step> steps;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class ThreadChoiceCases : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ThreadChoiceCases, FollowsTheFrameTimes) {
  const ChoiceCase& c = GetParam();
  ThreadChoice choice = startThreadChoice(c.most);
  EXPECT_EQ(choice.threads, 1u);
  for (size_t k = 0; k < c.steps.size(); ++k) {
    for (uint32_t f = 0; f < c.steps[k].frames; ++f) chooseThreads(choice, c.steps[k].drawUs, c.periodUs);
    EXPECT_EQ(choice.threads, c.steps[k].threads) << "after step " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ThreadChoiceCases,
    testing::Values(
        // 2 ms of 16.7: one thread holds it, for ever.
        ChoiceCase{"cheap_frames_stay_on_one", 15, Period, {{2000, 1000, 1}}},
        // 100 ms on one thread: 100 / 8.3 rounds up to 13 at once.
        ChoiceCase{"a_heavy_frame_jumps", 15, Period, {{100000, 1, 1}, {100000, 1, 13}}},
        ChoiceCase{"never_past_the_pool", 4, Period, {{100000, 2, 4}, {30000, 5, 4}}},
        // One slow frame is noise; a second in a row, just past three quarters: at least one more.
        ChoiceCase{"just_late_adds_one", 15, Period, {{12600, 1, 1}, {12600, 1, 2}}},
        // After the work halves (a smaller window), threads are given back one
        // calm run at a time, down to what still draws in half the period.
        ChoiceCase{"calm_gives_back",
                   15,
                   Period,
                   {{100000, 2, 13}, {1000, 29, 13}, {1000, 1, 2}, {2000, 30, 1}, {2000, 500, 1}}},
        // A calm run broken by a frame that would not fit with one fewer.
        ChoiceCase{"calm_run_restarts", 8, Period, {{49000, 2, 6}, {1000, 29, 6}, {9000, 1, 6}, {1000, 29, 6},
                                                   {1000, 1, 1}}},
        // Paced by the host: taken as 60 frames a second.
        ChoiceCase{"host_paced", 15, 0, {{2000, 100, 1}, {33000, 2, 4}}},
        ChoiceCase{"pool_of_one", 1, Period, {{100000, 10, 1}}},
        // Slow frames that are not in a row add nothing.
        ChoiceCase{"lone_slow_frames", 15, Period, {{14000, 1, 1}, {3000, 1, 1}, {14000, 1, 1}, {3000, 1, 1}}}));

}  // namespace
