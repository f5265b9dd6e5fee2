#pragma once
// vorlith run as a real process on the test's display, with an environment
// of its own: a fresh home and config folder, so no user's settings reach it.
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

// pid, exitCode and signal as a ChildProcess has them.
struct HackProcess : ChildProcess {
  std::string folder;  // the run's scratch folder: home/, out, err
  std::string home;    // folder + "home"
};

// An empty folder of its own for each call, ending in '/'.
std::string freshFolder(const std::string& name);

// Starts `prefix... vorlith args...`. The environment is the test's with
// HOME and XDG_CONFIG_HOME pointing into the run's folder and no
// XSCREENSAVER_WINDOW or XDG_PICTURES_DIR, then `changes` (an empty value
// removes the variable).
HackProcess startHack(const std::vector<std::string>& args, const EnvironmentChanges& changes = {},
                      const std::vector<std::string>& prefix = {});

// Waits for the end; false (and the process killed) after `timeoutMs`.
bool waitForHackEnd(HackProcess& run, int timeoutMs = 30000);

// Whether it has ended (reaped) by now.
bool hackEnded(HackProcess& run);

// Sends `signal` and waits for the end.
bool endHackWith(HackProcess& run, int signal, int timeoutMs = 30000);

std::string hackStdout(const HackProcess& run);
std::string hackStderr(const HackProcess& run);

// Polls `condition` every 20 ms until it holds or `timeoutMs` pass.
template <typename Condition>
bool eventually(Condition condition, int timeoutMs = 30000);

// The whole file; empty when it cannot be read.
inline std::string readFile(const std::string& path) { return readWholeFile(path); }
inline void writeFile(const std::string& path, const std::string& bytes) { writeWholeFile(path, bytes); }

template <typename Condition>
bool eventually(Condition condition, int timeoutMs) {
  return pollUntil(condition, timeoutMs);
}
