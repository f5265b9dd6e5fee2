#pragma once
// SIGTERM (how XScreenSaver ends a hack) and SIGINT end the run between
// frames: the handler sets a flag and wakes the frame loop's wait through a
// pipe of its own.

// Installs the handlers; false when the pipe cannot be made.
bool catchEndingSignals();
bool endingSignalCaught();
// Readable once a signal has come; the wait polls it beside the X connection.
int endingSignalWakeFd();
// Empties the pipe after a wake-up.
void drainEndingSignalWake();
