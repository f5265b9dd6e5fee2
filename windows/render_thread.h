#pragma once
// The one render thread of a mode and its stop flag.
#include <windows.h>

// Clears stopRequested and starts `body` into renderThread (null if it could not start).
void startRenderThread(LPTHREAD_START_ROUTINE body);
// Sets stopRequested, waits for the thread without time-out and forgets it.
void stopRenderThread();
// Read afresh at every test by the render thread.
bool renderStopRequested();
// Render threads keep the process's 53-bit x87 precision, whatever they inherit.
void useProcessFloatingPoint();
