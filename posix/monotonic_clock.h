#pragma once
// The Linux hosts' clocks for the saver run: microseconds of CLOCK_MONOTONIC,
// and the millisecond counter c follows, which wraps like the Windows saver's
// timeGetTime.
#include <cstdint>

uint64_t monotonicUs();
uint32_t millisecondClock();
