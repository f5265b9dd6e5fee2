#pragma once
// The ending signals of the Linux programs: SIGTERM (how XScreenSaver and
// session managers end a program), SIGINT and SIGHUP. The first one is noted
// and makes a descriptor readable, which the program's waits poll beside their
// display connection; the program cleans up and then ends by that signal
// (its default action), so whoever sent it sees a normal end by signal.
// Cleaning up is bounded: should it hang (a display server that stopped
// answering blocks Xlib), the process ends by the signal when the bound has
// passed. A second ending signal ends it at once. The handler may run on any
// thread.

// What the programs promise: ended within this after the signal.
constexpr unsigned PromisedCleanupMs = 2000;
// What is armed: the promise with room for the end itself on a loaded machine.
constexpr unsigned CleanupBoundMs = 1500;

// Installs the handlers; false when the descriptor or the timer cannot be made.
bool installEndingSignals(unsigned boundMs = CleanupBoundMs);

// Readable from the first ending signal on (and it stays so).
int endingSignalFd();

// The first ending signal that came; 0 before one.
int caughtEndingSignal();

// Ends the process by `signal` with its default action.
[[noreturn]] void endBySignal(int signal);

// After cleaning up: ends the process by the signal that came; returns when
// none came.
void endByCaughtSignal();
