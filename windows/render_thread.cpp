/*
 * Starts and joins a mode's render thread, which ends by polling an atomic stop flag.
 */
#include "windows/render_thread.h"

#include <float.h>

void startRenderThread(RenderThread& thread, LPTHREAD_START_ROUTINE body, void* parameter) {
  // Cleared before the thread exists, because the new thread may test the flag at once.
  thread.stopRequested = 0;
  thread.handle = CreateThread(nullptr, 0, body, parameter, 0, nullptr);
}

void stopRenderThread(RenderThread& thread) {
  thread.stopRequested = 1;
  if (thread.handle) {
    WaitForSingleObject(thread.handle, INFINITE);
    CloseHandle(thread.handle);
  }
  thread.handle = nullptr;
}

bool renderStopRequested(const RenderThread& thread) { return thread.stopRequested.load() != 0; }

void useProcessFloatingPoint() { _controlfp(_PC_53, _MCW_PC); }
