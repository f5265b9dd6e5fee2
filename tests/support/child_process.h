#pragma once
// A program the test runs as a child process: its standard output and error
// in files, standard input from /dev/null, optionally in a process group of
// its own; its end told as an exit code apart from the signal that ended it,
// so "ended by signal N" is never mistaken for "exited with 128 + N".
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct ChildProcess {
  pid_t pid = -1;
  int exitCode = -1;  // once ended: the exit code, 128 + signal when a signal ended it
  int signal = 0;     // the signal that ended it; 0 when it exited (even with 128 + N)
};

using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

// This process's environment with `changes` applied: each replaces the
// variable of its name, an empty value removes it.
std::vector<std::string> environmentWith(const EnvironmentChanges& changes);

struct ChildStart {
  std::vector<std::string> argv;         // argv[0] looked up on the PATH
  const std::vector<std::string>* environment = nullptr;  // "NAME=value" entries; null: this process's
  std::string outPath, errPath;          // created or truncated
  bool ownProcessGroup = false;          // nothing of the test's terminal reaches it
};

ChildProcess startChild(const ChildStart& start);

// Whether it has ended (and was reaped) by now.
bool childEnded(ChildProcess& child);
// Waits for the end; false, and the child killed and reaped, after `timeoutMs`.
bool waitForChild(ChildProcess& child, int timeoutMs);
// Sends `signal`, then waits as waitForChild does.
bool endChildWith(ChildProcess& child, int signal, int timeoutMs);

// The whole file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& bytes);

void sleepMs(int ms);

// Polls `condition` every 20 ms until it holds or `timeoutMs` pass.
template <typename Condition>
bool pollUntil(Condition condition, int timeoutMs) {
  for (int waited = 0;; waited += 20) {
    if (condition()) return true;
    if (waited >= timeoutMs) return false;
    sleepMs(20);
  }
}
