#pragma once
// The wait on the compositor's connection and the ending signals
// (posix/ending_signals.h), and the run's frames on it. Nothing blocks without
// polling both.
#include <ctime>
#include <string>

#include "wayland/client.h"

enum class RunEnd { Quit, Signal, Failed, ConnectionLost };

struct RunResult {
  RunEnd end = RunEnd::Quit;
  int signal = 0;
  std::string why;  // one line for Failed and ConnectionLost
};

// Sends what is queued and handles events until the compositor has answered
// all of it; false with the result when the run ends meanwhile.
bool syncWithCompositor(Client& client, RunResult& result);

// Sends what is queued, waits for the connection or a signal (at most
// `timeout`, null: no limit) and handles what came; false with the result
// when the run ends.
bool pumpConnection(Client& client, const timespec* timeout, RunResult& result);

// Draws frames until the run ends.
RunResult runFrames(Client& client);
