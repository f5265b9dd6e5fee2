#pragma once
// A one-line progress bar on stderr for long work: units done of the total,
// their rate and the time left. Shown only when stderr is a terminal and the
// user did not ask for quiet, so pipes and scripts see nothing.
#include <chrono>
#include <cstdint>

struct Progress {
  bool shown = false;
  const char* unit = "frames";
  uint64_t total = 0;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point lastDrawn;
};

void startProgress(Progress& p, bool quiet, const char* unit, uint64_t total);
// Redraws at most a few times a second, and always for the last unit.
void advanceProgress(Progress& p, uint64_t done);
// Clears the line.
void endProgress(Progress& p);
