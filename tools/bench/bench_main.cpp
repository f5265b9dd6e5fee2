// vorlith-bench: frames per second and lane iterations per second of the frame
// renderer and the lane kernels, per model and kernel form, at 1024x768,
// zoom 40, c = (0.1, 0.15), iteration limits 255 and 32.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/kernels.h"
#include "engine/lane_batch.h"
#include "engine/render_pool.h"
#include "engine/renderer.h"
#include "tests/support/reference_renderer.h"
#include "engine/view.h"
#include "core/engine_params.h"
#include "core/saver_settings.h"
#include "tools/bench/baseline_pair.h"
#include "tools/bench/kernel_forms.h"
#include "tools/bench/peak_chains.h"
#include "tools/bench/step_ops.h"

namespace {

constexpr uint32_t Width = 1024;
constexpr uint32_t Height = 768;
constexpr float FrameCRe = 0.1f;
constexpr float FrameCIm = 0.15f;
const uint32_t limits[] = {255, 32};

// The frame every case draws: model, limit, zoom 40, 1024x768, the kernels the
// saver picks here. Cases that count with other kernels draw copies of it.
EngineState setUp(uint32_t model, uint32_t limit) {
  SaverSettings s;
  s.it = limit;
  s.zoom = 40;
  s.model = model;
  return setupView(engineParamsFrom(s, ViewShape::Fit), Width, Height);
}

EngineState withLanes(EngineState e, LaneBatchKernel lanes) {
  e.kernels.lanes = lanes;
  return e;
}

// Iterates computed for points whose counts are given: k for a point that
// escaped at k, L - 1 for one that reached the limit L (0 acting as 65536).
uint64_t iteratesOf(const uint16_t* counts, uint32_t n, uint16_t limit) {
  const uint32_t stop = limit == 0 ? 65536u : limit;
  uint64_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t k = counts[i];
    sum += (k == (stop & 0xFFFFu)) ? stop - 1 : k;
  }
  return sum;
}

// Counting the renderer's kernel work: a batch kernel that forwards and sums.
LaneBatchKernel countedKernel = nullptr;
uint64_t countedIterates = 0;
void countingKernel(const LaneBatch& batch, uint16_t limit) {
  countedKernel(batch, limit);
  countedIterates += iteratesOf(batch.counts, batch.n, limit);
}

// Lane iterations one frame costs: the same for every form, since the frames agree.
uint64_t frameIterates(const EngineState& e, std::vector<uint8_t>& pixels) {
  countedKernel = e.kernels.lanes;
  countedIterates = 0;
  renderFrame(withLanes(e, countingKernel), pixels.data(), Width, FrameCRe, FrameCIm);
  return countedIterates;
}

void reportRates(benchmark::State& state, uint64_t iteratesPerFrame) {
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
  state.counters["lane-it/s"] = benchmark::Counter(static_cast<double>(iteratesPerFrame) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

// The plain sequential renderer over a plain pair kernel: the plain lane
// kernel on each lane in turn, or one that steps both lanes together.
void baselineFrame(benchmark::State& state, uint32_t model, uint32_t limit, bool interleaved) {
  const EngineState e = setUp(model, limit);
  const PairKernel kernel = interleaved ? baselinePairKernels[model] : baselineSequentialKernels[model];
  std::vector<uint8_t> pixels(Width * Height), expected(Width * Height);
  const uint64_t iterates = frameIterates(e, expected);
  renderFrameSequential(e, pixels.data(), Width, FrameCRe, FrameCIm, kernel);
  if (pixels != expected) state.SkipWithError("baseline frame differs from the renderer's");
  for (auto _ : state) {
    renderFrameSequential(e, pixels.data(), Width, FrameCRe, FrameCIm, kernel);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  reportRates(state, iterates);
}

// renderFrame with one kernel form, or (autoPath) with what setupView chose.
void rendererFrame(benchmark::State& state, uint32_t model, uint32_t limit, KernelForm form, bool autoPath) {
  EngineState e = setUp(model, limit);
  if (!autoPath) e = withLanes(e, laneBatchKernel(model, form));
  std::vector<uint8_t> pixels(Width * Height), expected(Width * Height);
  const uint64_t iterates = frameIterates(e, pixels);
  renderFrameSequential(e, expected.data(), Width, FrameCRe, FrameCIm, baselinePairKernels[model]);
  if (pixels != expected) state.SkipWithError("frame differs from the baseline's");
  for (auto _ : state) {
    renderFrame(e, pixels.data(), Width, FrameCRe, FrameCIm);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  reportRates(state, iterates);
}

// The renderer's own work: renderFrame over a kernel that gives back the counts
// recorded from a real frame, batch by batch (the batches of every frame of one
// view are the same).
std::vector<std::vector<uint16_t>> recordedCounts;
size_t replayedBatches = 0;
bool replayFailed = false;
void recordingKernel(const LaneBatch& batch, uint16_t limit) {
  countedKernel(batch, limit);
  recordedCounts.emplace_back(batch.counts, batch.counts + batch.n);
}
void replayingKernel(const LaneBatch& batch, uint16_t) {
  const std::vector<uint16_t>& counts = recordedCounts[replayedBatches++ % recordedCounts.size()];
  if (counts.size() != batch.n) replayFailed = true;
  std::memcpy(batch.counts, counts.data(), (counts.size() < batch.n ? counts.size() : batch.n) * sizeof(uint16_t));
}

void rendererPasses(benchmark::State& state, uint32_t model, uint32_t limit) {
  const EngineState e = setUp(model, limit);
  std::vector<uint8_t> pixels(Width * Height), expected(Width * Height);
  countedKernel = e.kernels.lanes;
  recordedCounts.clear();
  renderFrame(withLanes(e, recordingKernel), expected.data(), Width, FrameCRe, FrameCIm);
  const EngineState replaying = withLanes(e, replayingKernel);
  replayedBatches = 0;
  replayFailed = false;
  renderFrame(replaying, pixels.data(), Width, FrameCRe, FrameCIm);
  if (replayFailed || pixels != expected) state.SkipWithError("replayed frame differs from the recorded one");
  for (auto _ : state) {
    replayedBatches = 0;
    renderFrame(replaying, pixels.data(), Width, FrameCRe, FrameCIm);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}

// The batch kernel alone on every pixel of the frame, one call per row.
void kernelRows(benchmark::State& state, uint32_t model, uint32_t limit, KernelForm form) {
  const EngineState e = setUp(model, limit);
  const LaneBatchKernel kernel = laneBatchKernel(model, form);
  std::vector<float> x(Width), y(Width), cRe(Width, FrameCRe), cIm(Width, FrameCIm);
  std::vector<uint16_t> counts(Width);
  for (uint32_t k = 0; k < Width; ++k) {
    x[k] = static_cast<float>(e.view.xMin + static_cast<double>(k) * e.view.dx);
  }
  auto frame = [&](bool count) {
    uint64_t iterates = 0;
    for (uint32_t r = 0; r < Height; ++r) {
      const float rowY = static_cast<float>(e.view.yMin + static_cast<double>(r) * e.view.dy);
      for (uint32_t k = 0; k < Width; ++k) y[k] = rowY;
      kernel(LaneBatch{x.data(), y.data(), cRe.data(), cIm.data(), counts.data(), Width},
             static_cast<uint16_t>(limit));
      if (count) iterates += iteratesOf(counts.data(), Width, static_cast<uint16_t>(limit));
    }
    return iterates;
  };
  const uint64_t iterates = frame(true);
  for (auto _ : state) {
    frame(false);
    benchmark::DoNotOptimize(counts.data());
    benchmark::ClobberMemory();
  }
  state.counters["lane-it/s"] = benchmark::Counter(static_cast<double>(iterates) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

// A 4K frame of model 3 on T threads of one pool, and its speed-up over one
// thread, measured earlier in the same run.
constexpr uint32_t WideWidth = 3840;
constexpr uint32_t WideHeight = 2160;

// The 4K frame of model 3 at limit 255 that the thread cases draw.
EngineState setUpWide() {
  SaverSettings s;
  s.it = 255;
  s.zoom = 40;
  s.model = 3;
  return setupView(engineParamsFrom(s, ViewShape::Fit), WideWidth, WideHeight);
}

double oneThreadFramesPerSecond = 0;
// The last side-by-side run, for the pooled run of as many threads after it.
double sideBySideFramesPerSecond = 0;
uint32_t sideBySideThreads = 0;

// What T cores give at most: T threads rendering whole frames of their own
// side by side, one thread each, for the same wall time. On a machine whose
// cores are not all equally fast (shared hosts, boost clocks), this is the
// pool's true ceiling.
void sideBySideFrames(benchmark::State& state, uint32_t threads) {
  const EngineState e = setUpWide();
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> frames{0};
  std::vector<std::thread> workers;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    frames = 0;
    stop = false;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t k = 0; k < threads; ++k) {
      workers.emplace_back([&] {
        std::vector<uint8_t> pixels(static_cast<size_t>(WideWidth) * WideHeight);
        while (!stop.load()) {
          renderFrame(e, pixels.data(), WideWidth, FrameCRe, FrameCIm);
          frames.fetch_add(1);
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop = true;
    for (std::thread& t : workers) t.join();
    workers.clear();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  sideBySideFramesPerSecond = static_cast<double>(frames.load()) / (seconds / static_cast<double>(state.iterations()));
  sideBySideThreads = threads;
  state.counters["frames/s"] = sideBySideFramesPerSecond;
}

void pooledFrame(benchmark::State& state, uint32_t threads) {
  const EngineState e = setUpWide();
  RenderPool* pool = createRenderPool(threads);
  if (pool == nullptr) {
    state.SkipWithError("cannot start the threads");
    return;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(WideWidth) * WideHeight);
  std::vector<uint8_t> expected(pixels.size());
  renderFrame(e, expected.data(), WideWidth, FrameCRe, FrameCIm);
  renderFramePooled(*pool, e, pixels.data(), WideWidth, FrameCRe, FrameCIm);
  if (pixels != expected) state.SkipWithError("pooled frame differs from the one-thread frame");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    renderFramePooled(*pool, e, pixels.data(), WideWidth, FrameCRe, FrameCIm);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  destroyRenderPool(pool);
  const double rate = static_cast<double>(state.iterations()) / seconds;
  if (threads == 1) oneThreadFramesPerSecond = rate;
  state.counters["frames/s"] = rate;
  if (oneThreadFramesPerSecond > 0) {
    state.counters["speed-up"] = rate / oneThreadFramesPerSecond;
    state.counters["per-thread"] = rate / oneThreadFramesPerSecond / threads;
  }
  if (sideBySideThreads == threads) state.counters["of-side-by-side"] = rate / sideBySideFramesPerSecond;
}

// The rate of independent vector multiply and add chains, in vector
// operations a second, and the lanes of one vector; measured here and now.
struct PeakRate {
  double opsPerSecond;
  uint32_t lanes;
};

PeakRate measurePeak() {
  static volatile float factors[2] = {1.0f, 0.0f};
  const float f[2] = {factors[0], factors[1]};
  // The vectors of the form the auto path takes.
  const KernelForm form = fastestKernelForm();
  uint32_t lanes = form == KernelForm::Avx2 ? 8 : 4;
  auto run = [&](uint64_t rounds) { return form == KernelForm::Avx2 ? runChains256(rounds, f) : runChains128(rounds, f); };
#if defined(__x86_64__)
  if (form == KernelForm::Avx512) lanes = 16;
  auto wideRun = [&](uint64_t rounds) { return runChains512(rounds, f); };
#endif
  auto chains = [&](uint64_t rounds) {
#if defined(__x86_64__)
    if (lanes == 16) return wideRun(rounds);
#endif
    return run(rounds);
  };
  chains(1 << 20);  // wakes the vector units up to speed
  double best = 0;
  for (int pass = 0; pass < 5; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t ops = chains(uint64_t{1} << 24);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (static_cast<double>(ops) / seconds > best) best = static_cast<double>(ops) / seconds;
  }
  return PeakRate{best, lanes};
}

// The auto path at 1024x768 against the bound of this processor: the peak rate
// of vector chains times the lanes of a vector, over the operations one step
// of the model needs.
void boundShare(benchmark::State& state, uint32_t model, uint32_t limit) {
  const EngineState e = setUp(model, limit);
  std::vector<uint8_t> pixels(Width * Height);
  const uint64_t iterates = frameIterates(e, pixels);
  const PeakRate peak = measurePeak();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    renderFrame(e, pixels.data(), Width, FrameCRe, FrameCIm);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double laneRate = static_cast<double>(iterates) * static_cast<double>(state.iterations()) / seconds;
  const double bound = peak.opsPerSecond * peak.lanes / vectorOpsPerStep(model);
  state.counters["lane-it/s"] = laneRate;
  state.counters["peak vec-ops/s"] = peak.opsPerSecond;
  state.counters["ops/step"] = vectorOpsPerStep(model);
  state.counters["bound lane-it/s"] = bound;
  state.counters["share"] = laneRate / bound;
}

uint32_t coreCount() {
  const uint32_t n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

void registerAll() {
  for (uint32_t threads = 1; threads <= coreCount(); ++threads) {
    benchmark::RegisterBenchmark(("side-by-side/model:3/it:255/size:3840x2160/threads:" + std::to_string(threads)).c_str(),
                                 sideBySideFrames, threads)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("threads/model:3/it:255/size:3840x2160/threads:" + std::to_string(threads)).c_str(),
                                 pooledFrame, threads)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (uint32_t model = 0; model < 8; ++model) {
    benchmark::RegisterBenchmark(("bound/model:" + std::to_string(model) + "/it:255").c_str(), boundShare, model,
                                 255u)
        ->Unit(benchmark::kMillisecond);
  }
  for (uint32_t limit : limits) {
    for (uint32_t model = 0; model < 8; ++model) {
      const std::string tail = "/model:" + std::to_string(model) + "/it:" + std::to_string(limit);
      benchmark::RegisterBenchmark(("baseline" + tail).c_str(), baselineFrame, model, limit, false)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("baseline-interleaved" + tail).c_str(), baselineFrame, model, limit, true)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("auto" + tail).c_str(), rendererFrame, model, limit, KernelForm::Portable, true)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("passes" + tail).c_str(), rendererPasses, model, limit)
          ->Unit(benchmark::kMillisecond);
      for (KernelForm form : benchedForms) {
        if (!kernelFormAvailable(form)) continue;
        const std::string f = std::string("/form:") + formName(form);
        benchmark::RegisterBenchmark(("frame" + tail + f).c_str(), rendererFrame, model, limit, form, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("rows" + tail + f).c_str(), kernelRows, model, limit, form)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

void printUsage() {
  std::printf(
      "usage: vorlith-bench [benchmark options]\n"
      "\n"
      "Measures one core at 1024x768, zoom 40, c = (0.1, 0.15), limits 255 and 32:\n"
      "  baseline/model:M/it:L        plain sequential renderer, the plain f32 lane kernel on each\n"
      "                               lane in turn (-O2, no vector instructions)\n"
      "  baseline-interleaved/...     the same with a pair kernel that steps both lanes together\n"
      "  auto/model:M/it:L            renderFrame with the kernels setupView chose\n"
      "  passes/model:M/it:L          renderFrame's own work: its kernel calls give back counts\n"
      "                               recorded from a real frame\n"
      "  frame/model:M/it:L/form:F    renderFrame with lane kernel form F\n"
      "  rows/model:M/it:L/form:F     form F alone on every pixel, one batch per row\n"
      "  threads/model:3/it:255/size:3840x2160/threads:T\n"
      "                               renderFramePooled on T threads; speed-up and per-thread\n"
      "                               against threads:1 of the same run, and against the\n"
      "                               side-by-side run just before it\n"
      "  side-by-side/.../threads:T   T threads rendering whole frames of their own at once:\n"
      "                               what T cores give at most\n"
      "  still/model:M/it:255/size:WxH/threads:T\n"
      "                               one still (3840x2160, 7680x4320) on T threads of a pool\n"
      "                               against one thread of it, legs interleaved, same c\n"
      "  handoff/workers:N/gap-us:G   waking N workers for an empty job and joining them, the\n"
      "                               caller sleeping G us before each: wall time in the hand-off\n"
      "                               and CPU time of the process per hand-off, the present\n"
      "                               workers against the former ones (4000 pauses of spinning)\n"
      "  bound/model:M/it:255         the auto path against this processor's bound: the peak\n"
      "                               rate of independent vector multiply/add chains, measured\n"
      "                               in the same run, times the lanes of a vector, over the\n"
      "                               vector operations one step of the model needs\n"
      "Counters: frames/s, lane-it/s (iterates of the points computed).\n"
      "Forms offered by this processor:");
  for (KernelForm form : benchedForms) {
    if (kernelFormAvailable(form)) std::printf(" %s", formName(form));
  }
  std::printf(
      "\n\nCommon options (Google Benchmark):\n"
      "  --benchmark_filter=REGEX     run only matching benchmarks, e.g. 'model:3/it:255'\n"
      "  --benchmark_min_time=SECONDS minimum time per benchmark\n"
      "  --benchmark_repetitions=N    --benchmark_format=console|json|csv\n"
      "  --benchmark_list_tests       list the benchmark names\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      printUsage();
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (argc > 1) {
    std::fprintf(stderr, "vorlith-bench: unknown argument '%s' (see --help)\n", argv[1]);
    return 2;
  }
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
