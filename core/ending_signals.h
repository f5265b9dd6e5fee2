#pragma once
// The ending signals of the POSIX programs: SIGTERM (how XScreenSaver and
// session managers end a program), SIGINT and SIGHUP. The handler notes the
// signal and wakes the program's wait through a pipe of its own; the program
// cleans up and then ends by that same signal, so its parent sees a normal
// end by signal. Should cleaning up hang (a display server that stopped
// answering), the process ends by the signal anyway after `boundSeconds`.

// Installs the handlers; false when the pipe cannot be made.
bool catchEndingSignals(unsigned boundSeconds);
bool endingSignalCaught();
// Readable once a signal has come; a wait polls it beside its display connection.
int endingSignalWakeFd();
// Empties the pipe after a wake-up.
void drainEndingSignalWake();
// After cleaning up: where an ending signal came, ends the process by it (its
// default action). Returns when none came.
void endBySignalIfCaught();
