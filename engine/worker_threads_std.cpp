// Worker threads of the standard library. Each worker has a slot of its own
// (its own cache line, lock and condition): the caller counts a new round into
// the slots of the workers that take part and wakes those alone. A worker
// looks at its slot for a couple of microseconds after a job before it sleeps,
// which catches a round that follows at once (bands of one picture) without
// burning a core between the frames of a paced saver.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>
#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/worker_threads.h"

namespace {

struct alignas(64) WorkerSlot {
  std::atomic<uint32_t> posted{0};  // rounds given to this worker, counted (wrapping)
  std::mutex lock;
  std::condition_variable wake;
};

}  // namespace

struct WorkerThreads {
  WorkerSlot* slots = nullptr;  // one per worker
  std::atomic<bool> stopping{false};
  WorkerJob job = nullptr;
  void* context = nullptr;
  uint32_t participants = 0;  // of the round: workers 1 .. participants
  // Written by every finishing worker: apart from what the workers only read.
  alignas(64) std::atomic<uint32_t> running{0};
  std::mutex doneLock;
  std::condition_variable done;
  std::vector<std::thread> threads;
};

namespace {

// How long a worker looks for a new round after its job before it sleeps:
// about two microseconds here (a pause takes about 21 ns on this machine's
// cores, a few nanoseconds on older ones).
constexpr int WorkerSpinChecks = 100;
// How long the caller, done with its share, looks for the workers' end before
// it sleeps: about a tile's time. It is what the caller would otherwise give
// to waking up (tens of microseconds on a virtual machine), and it ends as
// soon as the last worker is done.
constexpr int CallerSpinChecks = 2000;

inline void pauseBriefly() {
#if defined(__i386__) || defined(__x86_64__)
  _mm_pause();
#endif
}

template <typename Ready>
bool spinUntil(int checks, Ready ready) {
  for (int i = 0; i < checks; ++i) {
    if (ready()) return true;
    pauseBriefly();
  }
  return ready();
}

// A worker takes every round it is given before the next one comes, so a
// count that changes is a new round. The lock orders the store against a
// worker about to sleep; notifying one that is still looking costs no system
// call.
void post(WorkerSlot& slot) {
  {
    std::lock_guard<std::mutex> hold(slot.lock);
    slot.posted.store(slot.posted.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  }
  slot.wake.notify_one();
}

// A round's threads wake one another as a binary tree, the caller as its
// root: thread k wakes threads 2k + 1 and 2k + 2 of the round. Waking a
// sleeping thread costs the waker several microseconds on a virtual machine
// (seen: 15 µs each while other work ran), and the woken one tens more
// before it runs. One after another, the caller of eight threads began its
// own tiles 120 µs into a 1 ms frame and the last worker 300 µs; as a tree
// the caller begins after two wake-ups and the last worker after three.
void wakeChildren(WorkerThreads* w, uint32_t index) {
  for (uint32_t child = 2 * index + 1; child <= 2 * index + 2 && child <= w->participants; ++child) {
    post(w->slots[child - 1]);
  }
}

void workerLoop(WorkerThreads* w, uint32_t index) {
  WorkerSlot& slot = w->slots[index - 1];
  uint32_t seen = 0;
  for (;;) {
    const auto posted = [&] { return slot.posted.load(std::memory_order_acquire) != seen; };
    if (!spinUntil(WorkerSpinChecks, posted)) {
      std::unique_lock<std::mutex> hold(slot.lock);
      slot.wake.wait(hold, posted);
    }
    seen = slot.posted.load(std::memory_order_acquire);
    if (w->stopping.load(std::memory_order_acquire)) return;
    wakeChildren(w, index);
    w->job(w->context, index);
    if (w->running.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // Taking the lock orders this against a caller about to sleep.
      std::lock_guard<std::mutex> hold(w->doneLock);
      w->done.notify_one();
    }
  }
}

}  // namespace

WorkerThreads* startWorkerThreads(uint32_t count) {
  WorkerThreads* w = new (std::nothrow) WorkerThreads;
  if (w == nullptr) return nullptr;
  w->slots = new (std::nothrow) WorkerSlot[count > 0 ? count : 1];
  if (w->slots == nullptr) {
    delete w;
    return nullptr;
  }
  try {
    w->threads.reserve(count);
    for (uint32_t k = 1; k <= count; ++k) w->threads.emplace_back(workerLoop, w, k);
  } catch (...) {
    stopWorkerThreads(w);
    return nullptr;
  }
  return w;
}

void runOnFirstWorkers(WorkerThreads* w, uint32_t participants, WorkerJob job, void* context) {
  const uint32_t count = static_cast<uint32_t>(w->threads.size());
  const uint32_t n = participants < count ? participants : count;
  if (n == 0) {
    job(context, 0);
    return;
  }
  w->job = job;
  w->context = context;
  w->participants = n;
  w->running.store(n, std::memory_order_relaxed);
  wakeChildren(w, 0);
  job(context, 0);
  const auto finished = [&] { return w->running.load(std::memory_order_acquire) == 0; };
  if (!spinUntil(CallerSpinChecks, finished)) {
    std::unique_lock<std::mutex> hold(w->doneLock);
    w->done.wait(hold, finished);
  }
}

void runOnWorkers(WorkerThreads* w, WorkerJob job, void* context) {
  runOnFirstWorkers(w, UINT32_MAX, job, context);
}

void stopWorkerThreads(WorkerThreads* w) {
  if (w == nullptr) return;
  w->stopping.store(true, std::memory_order_release);
  for (size_t k = 0; k < w->threads.size(); ++k) post(w->slots[k]);
  for (std::thread& t : w->threads) t.join();
  delete[] w->slots;
  delete w;
}

uint64_t workerClockNanoseconds() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}
