// The render pool's cases: what a hand-off costs (waking the workers for an
// empty job and joining them), the present workers against the former ones,
// and large stills on T threads against one thread. Each case runs its legs
// interleaved in one run, on the same work.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/engine_params.h"
#include "core/saver_settings.h"
#include "engine/render_pool.h"
#include "engine/view.h"
#include "engine/worker_threads.h"
#include "tools/bench/former_workers.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of the whole process, every thread's.
double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void emptyJob(void*, uint32_t) {}

struct LegTotals {
  double wallInside = 0;  // in the hand-offs, seconds
  double cpu = 0;         // of the process over the leg, gaps included
  uint64_t handOffs = 0;
};

// `count` hand-offs, the caller sleeping `gapUs` before each (a paced saver's
// time between frames; 0: one after another, as the bands of a picture).
template <typename HandOff>
void runLeg(LegTotals& totals, uint32_t count, uint32_t gapUs, HandOff handOff) {
  const double cpuStart = processCpuSeconds();
  for (uint32_t i = 0; i < count; ++i) {
    if (gapUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(gapUs));
    const auto start = std::chrono::steady_clock::now();
    handOff();
    totals.wallInside += secondsSince(start);
  }
  totals.cpu += processCpuSeconds() - cpuStart;
  totals.handOffs += count;
}

void handOffCase(benchmark::State& state, uint32_t workers, uint32_t gapUs) {
  constexpr uint32_t Rounds = 8;
  const uint32_t perLeg = gapUs >= 500 ? 60 : 200;
  WorkerThreads* present = startWorkerThreads(workers);
  former::Workers* before = former::startWorkers(workers);
  if (present == nullptr) {
    state.SkipWithError("cannot start the threads");
    former::stopWorkers(before);
    return;
  }
  LegTotals now, then;
  for (auto _ : state) {
    for (uint32_t round = 0; round < Rounds; ++round) {
      runLeg(then, perLeg, gapUs, [&] { former::runOnWorkers(before, emptyJob, nullptr); });
      runLeg(now, perLeg, gapUs, [&] { runOnWorkers(present, emptyJob, nullptr); });
    }
  }
  stopWorkerThreads(present);
  former::stopWorkers(before);
  const auto us = [](double seconds, uint64_t n) { return seconds * 1e6 / static_cast<double>(n); };
  state.counters["former wall-us"] = us(then.wallInside, then.handOffs);
  state.counters["wall-us"] = us(now.wallInside, now.handOffs);
  state.counters["former cpu-us"] = us(then.cpu, then.handOffs);
  state.counters["cpu-us"] = us(now.cpu, now.handOffs);
}

// A still of the model at 255 iterations, zoom 40, the kernels setupView chooses.
EngineState setUpStill(uint32_t model, uint32_t width, uint32_t height) {
  SaverSettings s;
  s.it = 255;
  s.zoom = 40;
  s.model = model;
  return setupView(engineParamsFrom(s, ViewShape::Fit), width, height);
}

// The same values of c in both legs.
const float stillC[][2] = {{0.1f, 0.15f}, {-0.2f, 0.1f}, {0.05f, -0.12f}};

void stillCase(benchmark::State& state, uint32_t model, uint32_t width, uint32_t height, uint32_t threads) {
  constexpr uint32_t Rounds = 6;
  const EngineState e = setUpStill(model, width, height);
  RenderPool* pool = createRenderPool(threads);
  if (pool == nullptr) {
    state.SkipWithError("cannot start the threads");
    return;
  }
  const uint32_t pitch = (width + 3) / 4 * 4;
  std::vector<uint8_t> one(static_cast<size_t>(pitch) * height), many(one.size());
  // One frame each first: the pool's tiles are sized by what a frame takes.
  renderFrameOn(*pool, e, one.data(), pitch, stillC[0][0], stillC[0][1], 1, nullptr);
  renderFrameOn(*pool, e, many.data(), pitch, stillC[0][0], stillC[0][1], threads, nullptr);
  if (one != many) state.SkipWithError("frames on T threads differ from the one-thread frame");
  double oneSeconds = 0, manySeconds = 0;
  for (auto _ : state) {
    for (uint32_t round = 0; round < Rounds; ++round) {
      for (const auto& c : stillC) {
        // Which leg goes first alternates, so neither always follows the other.
        for (uint32_t leg = 0; leg < 2; ++leg) {
          const bool alone = (leg + round) % 2 == 0;
          const auto start = std::chrono::steady_clock::now();
          renderFrameOn(*pool, e, alone ? one.data() : many.data(), pitch, c[0], c[1], alone ? 1 : threads, nullptr);
          (alone ? oneSeconds : manySeconds) += secondsSince(start);
          benchmark::ClobberMemory();
        }
      }
    }
  }
  if (one != many) state.SkipWithError("frames on T threads differ from the one-thread frame");
  destroyRenderPool(pool);
  const double frames = static_cast<double>(Rounds * (sizeof stillC / sizeof stillC[0]) * state.iterations());
  const double speedUp = oneSeconds / manySeconds;
  state.counters["one-thread ms"] = oneSeconds * 1e3 / frames;
  state.counters["T-thread ms"] = manySeconds * 1e3 / frames;
  state.counters["speed-up"] = speedUp;
  state.counters["per-thread"] = speedUp / threads;
}

uint32_t cores() {
  const uint32_t n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

void registerPoolCases() {
  std::vector<uint32_t> workerCounts{1, 3, 7};
  if (cores() > 8) workerCounts.push_back(cores() - 1);
  for (uint32_t workers : workerCounts) {
    if (workers >= cores()) continue;
    for (uint32_t gap : {0u, 50u, 1000u}) {
      benchmark::RegisterBenchmark(
          ("handoff/workers:" + std::to_string(workers) + "/gap-us:" + std::to_string(gap)).c_str(), handOffCase,
          workers, gap)
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  std::vector<uint32_t> threadCounts;
  for (uint32_t t : {2u, 4u, 8u, cores()}) {
    if (t <= cores() && std::find(threadCounts.begin(), threadCounts.end(), t) == threadCounts.end()) {
      threadCounts.push_back(t);
    }
  }
  const uint32_t sizes[][2] = {{3840, 2160}, {7680, 4320}};
  for (const auto& size : sizes) {
    for (uint32_t model : {3u, 7u}) {
      for (uint32_t threads : threadCounts) {
        const std::string name = "still/model:" + std::to_string(model) + "/it:255/size:" + std::to_string(size[0]) +
                                 "x" + std::to_string(size[1]) + "/threads:" + std::to_string(threads);
        benchmark::RegisterBenchmark(name.c_str(), stillCase, model, size[0], size[1], threads)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

const bool registered = (registerPoolCases(), true);

}  // namespace
