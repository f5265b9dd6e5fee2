// Worker threads of the standard library: a round number the workers wait to
// see change, and a count of the calls still running. Frames follow each other
// closely, so a worker looks at the round number for a short while before it
// sleeps on the lock, and a new round then starts without a wake-up.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>
#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/worker_threads.h"

struct WorkerThreads {
  std::mutex lock;
  std::condition_variable started;
  std::condition_variable finished;
  std::atomic<uint64_t> round{0};
  std::atomic<uint32_t> running{0};
  bool stopping = false;  // under the lock
  std::atomic<bool> stopSeen{false};
  WorkerJob job = nullptr;
  void* context = nullptr;
  std::vector<std::thread> threads;
};

namespace {

// About 20 to 50 microseconds of looking before sleeping.
constexpr int SpinChecks = 4000;

inline void pauseBriefly() {
#if defined(__i386__) || defined(__x86_64__)
  _mm_pause();
#endif
}

template <typename Ready>
bool spinUntil(Ready ready) {
  for (int i = 0; i < SpinChecks; ++i) {
    if (ready()) return true;
    pauseBriefly();
  }
  return false;
}

void workerLoop(WorkerThreads* w, uint32_t index) {
  uint64_t seen = 0;
  for (;;) {
    const auto newRound = [&] { return w->round.load(std::memory_order_acquire) != seen; };
    if (!spinUntil([&] { return newRound() || w->stopSeen.load(std::memory_order_relaxed); })) {
      std::unique_lock<std::mutex> hold(w->lock);
      w->started.wait(hold, [&] { return w->stopping || newRound(); });
    }
    if (w->stopSeen.load(std::memory_order_acquire)) return;
    seen = w->round.load(std::memory_order_acquire);
    w->job(w->context, index);
    if (w->running.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // Taking the lock orders this against a caller about to sleep.
      std::lock_guard<std::mutex> hold(w->lock);
      w->finished.notify_one();
    }
  }
}

}  // namespace

WorkerThreads* startWorkerThreads(uint32_t count) {
  WorkerThreads* w = new (std::nothrow) WorkerThreads;
  if (w == nullptr) return nullptr;
  try {
    w->threads.reserve(count);
    for (uint32_t k = 1; k <= count; ++k) w->threads.emplace_back(workerLoop, w, k);
  } catch (...) {
    stopWorkerThreads(w);
    return nullptr;
  }
  return w;
}

void runOnWorkers(WorkerThreads* w, WorkerJob job, void* context) {
  w->job = job;
  w->context = context;
  w->running.store(static_cast<uint32_t>(w->threads.size()), std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> hold(w->lock);
    w->round.fetch_add(1, std::memory_order_release);
  }
  w->started.notify_all();
  job(context, 0);
  const auto done = [&] { return w->running.load(std::memory_order_acquire) == 0; };
  if (!spinUntil(done)) {
    std::unique_lock<std::mutex> hold(w->lock);
    w->finished.wait(hold, done);
  }
}

void stopWorkerThreads(WorkerThreads* w) {
  if (w == nullptr) return;
  {
    std::lock_guard<std::mutex> hold(w->lock);
    w->stopping = true;
    w->stopSeen.store(true, std::memory_order_release);
  }
  w->started.notify_all();
  for (std::thread& t : w->threads) t.join();
  delete w;
}
