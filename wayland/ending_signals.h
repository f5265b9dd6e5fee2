#pragma once
// SIGTERM, SIGINT and SIGHUP end the run at any stage: they are blocked (before
// any thread starts, so that every thread inherits the mask) and read from a
// signalfd that every wait polls beside the compositor's connection.

// The descriptor to poll; -1 when it cannot be made.
int openEndingSignalFd();

// The ending signal waiting on `fd`, 0 when none is.
int takeEndingSignal(int fd);

// After the clean-up: ends the process by `signal` with its default action,
// so that whoever sent it sees it end by that signal.
[[noreturn]] void endBySignal(int signal);
