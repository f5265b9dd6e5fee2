// The pool's former worker threads, as they were, under their own names.
#include "tools/bench/former_workers.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace former {

struct Workers {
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

void workerLoop(Workers* w, uint32_t index) {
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
      std::lock_guard<std::mutex> hold(w->lock);
      w->finished.notify_one();
    }
  }
}

}  // namespace

Workers* startWorkers(uint32_t count) {
  Workers* w = new Workers;
  for (uint32_t k = 1; k <= count; ++k) w->threads.emplace_back(workerLoop, w, k);
  return w;
}

void runOnWorkers(Workers* w, WorkerJob job, void* context) {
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

void stopWorkers(Workers* w) {
  {
    std::lock_guard<std::mutex> hold(w->lock);
    w->stopping = true;
    w->stopSeen.store(true, std::memory_order_release);
  }
  w->started.notify_all();
  for (std::thread& t : w->threads) t.join();
  delete w;
}

}  // namespace former
