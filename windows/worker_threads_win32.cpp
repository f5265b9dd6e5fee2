// Worker threads of Win32, for every Windows from XP on: each worker waits on
// its own auto-reset event, set only for the workers a round wakes; the last
// call to finish a round sets the done event. Nothing spins.
#include <windows.h>

#include <new>

#include "engine/worker_threads.h"

struct WorkerStart {
  WorkerThreads* workers;
  uint32_t index;
};

struct WorkerThreads {
  uint32_t count;
  HANDLE* threads;
  HANDLE* go;  // one auto-reset event per worker
  WorkerStart* starts;
  HANDLE done;  // manual reset, set when the last worker of a round returns
  volatile LONG running;
  volatile LONG stopping;
  WorkerJob job;
  void* context;
};

namespace {

DWORD WINAPI workerLoop(LPVOID parameter) {
  const WorkerStart* start = static_cast<const WorkerStart*>(parameter);
  WorkerThreads* w = start->workers;
  const uint32_t index = start->index;
  for (;;) {
    WaitForSingleObject(w->go[index - 1], INFINITE);
    if (w->stopping != 0) return 0;
    w->job(w->context, index);
    if (InterlockedDecrement(&w->running) == 0) SetEvent(w->done);
  }
}

void release(WorkerThreads* w, uint32_t started) {
  InterlockedExchange(&w->stopping, 1);
  for (uint32_t k = 0; k < started; ++k) SetEvent(w->go[k]);
  for (uint32_t k = 0; k < started; ++k) {
    WaitForSingleObject(w->threads[k], INFINITE);
    CloseHandle(w->threads[k]);
  }
  for (uint32_t k = 0; w->go != nullptr && k < w->count; ++k) {
    if (w->go[k] != nullptr) CloseHandle(w->go[k]);
  }
  if (w->done != nullptr) CloseHandle(w->done);
  delete[] w->threads;
  delete[] w->go;
  delete[] w->starts;
  delete w;
}

}  // namespace

WorkerThreads* startWorkerThreads(uint32_t count) {
  WorkerThreads* w = new (std::nothrow) WorkerThreads{};
  if (w == nullptr) return nullptr;
  w->count = count;
  w->threads = new (std::nothrow) HANDLE[count + 1]();
  w->go = new (std::nothrow) HANDLE[count + 1]();
  w->starts = new (std::nothrow) WorkerStart[count + 1]();
  w->done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (w->threads == nullptr || w->go == nullptr || w->starts == nullptr || w->done == nullptr) {
    w->count = 0;
    release(w, 0);
    return nullptr;
  }
  for (uint32_t k = 0; k < count; ++k) {
    w->go[k] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (w->go[k] == nullptr) {
      release(w, 0);
      return nullptr;
    }
  }
  for (uint32_t k = 0; k < count; ++k) {
    w->starts[k] = WorkerStart{w, k + 1};
    w->threads[k] = CreateThread(nullptr, 0, workerLoop, &w->starts[k], 0, nullptr);
    if (w->threads[k] == nullptr) {
      release(w, k);
      return nullptr;
    }
  }
  return w;
}

void runOnFirstWorkers(WorkerThreads* w, uint32_t participants, WorkerJob job, void* context) {
  const uint32_t n = participants < w->count ? participants : w->count;
  if (n == 0) {
    job(context, 0);
    return;
  }
  w->job = job;
  w->context = context;
  w->running = static_cast<LONG>(n);
  ResetEvent(w->done);
  // SetEvent orders the stores above before the workers wake; the workers
  // past n are not woken.
  for (uint32_t k = 0; k < n; ++k) SetEvent(w->go[k]);
  job(context, 0);
  WaitForSingleObject(w->done, INFINITE);
}

void runOnWorkers(WorkerThreads* w, WorkerJob job, void* context) { runOnFirstWorkers(w, w->count, job, context); }

void stopWorkerThreads(WorkerThreads* w) {
  if (w == nullptr) return;
  release(w, w->count);
}

// The performance counter is there from Windows 2000 on; its frequency is
// fixed while the system runs.
uint64_t workerClockNanoseconds() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER now;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0 || !QueryPerformanceCounter(&now)) return 0;
  const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
  const uint64_t perSecond = static_cast<uint64_t>(frequency.QuadPart);
  return ticks / perSecond * 1000000000u + ticks % perSecond * 1000000000u / perSecond;
}
