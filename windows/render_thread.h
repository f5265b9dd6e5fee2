#pragma once
// A mode's one render thread: its handle, its stop flag, and what every render
// thread is given through its parameter beside its mode's surfaces.
#include <windows.h>

#include <atomic>
#include <cstdint>

struct SaverRun;

struct RenderThread {
  HANDLE handle = nullptr;                 // null while none runs
  std::atomic<uint8_t> stopRequested{0};  // written by the main thread, read afresh at every test
};

// The run a render thread drives (the main thread starts it before the thread
// and stops it after the join), the thread's stop flag, and F12's next file
// number, which goes on from pass to pass (null where F12 saves nothing).
struct RenderJob {
  SaverRun* run = nullptr;
  const RenderThread* thread = nullptr;
  uint32_t* snapshotCounter = nullptr;
};

// Clears the stop flag and starts body(parameter); the handle stays null if it
// could not start.
void startRenderThread(RenderThread& thread, LPTHREAD_START_ROUTINE body, void* parameter);
// Sets the stop flag, waits for the thread without time-out and forgets it.
void stopRenderThread(RenderThread& thread);
bool renderStopRequested(const RenderThread& thread);
// Render threads keep the process's 53-bit x87 precision, whatever they inherit.
void useProcessFloatingPoint();
