// The frame schedule from clock readings alone: the wait it gives after each
// frame, and that no run of frames goes without a wait when frames are cheap.
#include "core/frame_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint64_t Period = 16667;  // the Windows clock's
constexpr uint64_t Start = 5000000;

struct ScheduleCase {
  const char* name;
  uint64_t periodUs;
  uint64_t startUs;
  std::vector<uint64_t> readings;  // the clock as each frame ends
  std::vector<uint64_t> waits;     // what the schedule answers to each
};

void PrintTo(const ScheduleCase& c, std::ostream* out) { *out << c.name; }

class FrameScheduleCases : public testing::TestWithParam<ScheduleCase> {};

TEST_P(FrameScheduleCases, WaitsUntilTheNextFrameIsDue) {
  const ScheduleCase& c = GetParam();
  ASSERT_EQ(c.readings.size(), c.waits.size());
  FrameSchedule s = startFrameSchedule(c.periodUs, c.startUs);
  for (size_t k = 0; k < c.readings.size(); ++k) {
    EXPECT_EQ(waitBeforeNextFrame(s, c.readings[k]), c.waits[k]) << "frame " << k << " done at " << c.readings[k];
  }
}

// A millisecond counter read as microseconds, just before and after it wraps.
constexpr uint64_t LastMs = 0xFFFFFFFFull * 1000;

INSTANTIATE_TEST_SUITE_P(
    Readings, FrameScheduleCases,
    testing::Values(
        // Each frame took 2 ms: the rest of each period, due times k * period from the start.
        ScheduleCase{"OnTime", Period, Start,
                     {Start + 2000, Start + Period + 2000, Start + 2 * Period + 2000},
                     {Period - 2000, Period - 2000, Period - 2000}},
        // A sleep that ended late is taken off the next wait: the frames stay on k * period.
        ScheduleCase{"WokeLate", Period, Start,
                     {Start + 1000, Start + Period + 5000, Start + 2 * Period + 1000},
                     {Period - 1000, Period - 5000, Period - 1000}},
        // Late by less than a period: no wait, and the frame after is due where it was.
        ScheduleCase{"SlightlyLate", Period, Start,
                     {Start + Period + 4000, Start + Period + 5000, Start + 2 * Period + 100},
                     {0, Period - 5000, Period - 100}},
        // Late by a period or more: no wait, and the schedule starts again at that reading.
        ScheduleCase{"VeryLate", Period, Start,
                     {Start + 5 * Period + 300, Start + 5 * Period + 300 + 1000},
                     {0, Period - 1000}},
        ScheduleCase{"LateByExactlyAPeriod", Period, Start, {Start + 2 * Period, Start + 2 * Period + 10},
                     {0, Period - 10}},
        // The clock reads before the last frame was due: one whole period, from that reading.
        ScheduleCase{"ClockWentBack", Period, Start,
                     {Start + 1000, Start - 40000, Start - 40000 + Period + 500},
                     {Period - 1000, Period, Period - 500}},
        // A sleep that ended a little before the frame was due, and a cheap frame:
        // a whole period, not two frames at once.
        ScheduleCase{"WokeEarly", Period, Start, {Start + 1000, Start + Period - 1000}, {Period - 1000, Period}},
        // timeGetTime wraps every 49 days: the reading after it is far earlier.
        ScheduleCase{"MillisecondCounterWraps", Period, LastMs - 20000,
                     {LastMs - 20000 + 1000, 4000, 4000 + Period + 2000},
                     {Period - 1000, Period, Period - 2000}},
        // The X11 -delay 0: as fast as frames go, whatever the clock does.
        ScheduleCase{"NoDelay", 0, Start, {Start, Start + 7, Start + 7, Start - 3}, {0, 0, 0, 0}},
        // A delay longer than a frame ever takes (the X11 maximum, 1 s).
        ScheduleCase{"LongDelay", 1000000, Start, {Start + 30000, Start + 1000000 + 999999},
                     {970000, 1}}),
    [](const testing::TestParamInfo<ScheduleCase>& info) { return std::string(info.param.name); });

// A frame that ran late must not leave the schedule behind: with cheap frames
// after it, the wait never stays at zero for two frames in a row, and there is
// never more than one frame in any period.
struct RunCase {
  const char* name;
  uint64_t periodUs;
  uint64_t stallUs;      // one frame that takes this long
  int lateFramesInRow;   // frames that each take stallUs
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class FrameScheduleRuns : public testing::TestWithParam<RunCase> {};

TEST_P(FrameScheduleRuns, CheapFramesAfterLateOnesAreNotDrawnBackToBack) {
  const RunCase& c = GetParam();
  uint64_t now = Start;
  FrameSchedule s = startFrameSchedule(c.periodUs, now);
  std::vector<uint64_t> cheapStarts;
  uint64_t zerosInRow = 0, longestZeroRun = 0;
  for (int k = 0; k < c.lateFramesInRow + 200; ++k) {
    const bool late = k >= 10 && k < 10 + c.lateFramesInRow;
    now += late ? c.stallUs : 50;  // a cheap frame takes 50 µs
    const uint64_t wait = waitBeforeNextFrame(s, now);
    EXPECT_LE(wait, c.periodUs) << "frame " << k;
    // Only cheap frames count: a late frame's own time is its wait.
    zerosInRow = wait == 0 && !late ? zerosInRow + 1 : 0;
    longestZeroRun = std::max(longestZeroRun, zerosInRow);
    now += wait;
    if (k >= 10 + c.lateFramesInRow) cheapStarts.push_back(now);
  }
  EXPECT_LE(longestZeroRun, 1u) << "cheap frames drawn back to back";
  for (size_t k = 1; k < cheapStarts.size(); ++k) {
    ASSERT_GE(cheapStarts[k] - cheapStarts[k - 1], c.periodUs - 50) << "cheap frame " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, FrameScheduleRuns,
    testing::Values(RunCase{"OneSlightlyLate", Period, Period + 5000, 1},
                    RunCase{"OneVeryLate", Period, 40 * Period, 1},
                    RunCase{"ManySlightlyLate", Period, Period + Period / 2, 30},
                    RunCase{"ManyVeryLate", Period, 3 * Period, 30},
                    RunCase{"X11Delay", 20000, 55000, 12}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
