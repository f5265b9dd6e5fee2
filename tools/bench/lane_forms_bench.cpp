// The lane kernel forms on the points of a real frame: every pixel of a
// 1024x768 frame at zoom 40, c = (0.1, 0.15), in batches of 2048 points with one
// c, as the renderer feeds them. Only the lane kernels are used; the points are
// made here as the view makes them, two rows to a batch.
//   frame-points/model:M/it:255/form:F  lane-it/s, and its share of this
//       processor's bound per pipe against the 256-bit and the 512-bit peak
//   avx512-over-avx2/model:M/it:255     both forms on the same points, turn
//       about, in one run: the AVX-512 form's speed-up
//   long-orbits/model:M/it:255/form:F   points that reach the limit: cycles per
//       vector step, with refills out of the way
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/lane_batch.h"
#include "tools/bench/kernel_forms.h"
#include "tools/bench/peak_chains.h"
#include "tools/bench/step_ops.h"

namespace {

constexpr uint32_t Width = 1024;
constexpr uint32_t Height = 768;
constexpr uint32_t BatchPoints = 2048;
constexpr float FrameCRe = 0.1f;
constexpr float FrameCIm = 0.15f;
constexpr uint16_t Limit = 255;

// The view of the frame: each column's x and each row's y, as the view gives
// them at zoom 40 (half extents rounded to f32, x = xMin + k dx and y = yMin +
// r dy in double, each rounded to f32).
struct FrameView {
  std::vector<float> columnX, rowY;
};

FrameView frameView() {
  const double w = 5.0 * std::pow(0.05, 0.40);
  const double halfWidth = static_cast<float>(w);
  const double halfHeight = static_cast<float>(0.75 * w);
  const float dx = static_cast<float>(2.0 * halfWidth / Width);
  const float dy = static_cast<float>(2.0 * halfHeight / Height);
  FrameView view;
  for (uint32_t k = 0; k < Width; ++k) view.columnX.push_back(static_cast<float>(-halfWidth + static_cast<double>(k) * dx));
  for (uint32_t r = 0; r < Height; ++r) view.rowY.push_back(static_cast<float>(-halfHeight + static_cast<double>(r) * dy));
  return view;
}

// One batch of points with one c, refilled for each call as the renderer
// refills its queues: the arrays stay in the first-level cache.
struct Batch {
  std::vector<float> x, y, cRe, cIm;
  std::vector<uint16_t> counts;
  explicit Batch(float cr = FrameCRe, float ci = FrameCIm)
      : x(BatchPoints), y(BatchPoints), cRe(BatchPoints, cr), cIm(BatchPoints, ci), counts(BatchPoints) {}
  void count(LaneBatchKernel kernel) {
    kernel(LaneBatch{x.data(), y.data(), cRe.data(), cIm.data(), counts.data(), BatchPoints, true}, Limit);
  }
};

// Iterates computed: k for a point that escaped at k, L - 1 for one at the limit.
uint64_t iteratesOf(const uint16_t* counts, size_t n) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += counts[i] == Limit ? Limit - 1u : counts[i];
  return sum;
}

// Every pixel of the frame through one kernel, two rows to a batch; the
// counts, where asked for, in row order.
constexpr uint32_t RowsPerBatch = BatchPoints / Width;
static_assert(RowsPerBatch * Width == BatchPoints && Height % RowsPerBatch == 0);

void countFrame(const FrameView& view, LaneBatchKernel kernel, Batch& batch, std::vector<uint16_t>* counts) {
  for (uint32_t r = 0; r < Height; r += RowsPerBatch) {
    for (uint32_t row = 0; row < RowsPerBatch; ++row) {
      std::copy(view.columnX.begin(), view.columnX.end(), batch.x.begin() + row * Width);
      std::fill_n(batch.y.begin() + row * Width, Width, view.rowY[r + row]);
    }
    batch.count(kernel);
    if (counts != nullptr) counts->insert(counts->end(), batch.counts.begin(), batch.counts.end());
  }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Peak rates of independent multiply and add chains, in vector operations a
// second, measured now: half of them multiplies, half adds, so each counts
// both kinds of pipe at full rate. 0 where the processor lacks the width.
struct PeakRates {
  double ops256;
  double ops512;
};

double bestRate(uint64_t (*run)(uint64_t, const float*)) {
  static volatile float factors[2] = {1.0f, 0.0f};
  const float f[2] = {factors[0], factors[1]};
  run(1 << 20, f);  // wakes the vector units up to speed
  double best = 0;
  for (int pass = 0; pass < 5; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t ops = run(uint64_t{1} << 23, f);
    const double rate = static_cast<double>(ops) / secondsSince(start);
    best = rate > best ? rate : best;
  }
  return best;
}

PeakRates measurePeaks() {
  PeakRates peaks{0, 0};
#if defined(__x86_64__) || defined(__i386__)
  if (kernelFormAvailable(KernelForm::Avx2)) peaks.ops256 = bestRate(runChains256);
#endif
#if defined(__x86_64__)
  if (kernelFormAvailable(KernelForm::Avx512)) peaks.ops512 = bestRate(runChains512);
#endif
  return peaks;
}

uint32_t lanesOf(KernelForm form) {
  switch (form) {
    case KernelForm::Sse2: return 4;
    case KernelForm::Avx2: return 8;
    case KernelForm::Avx512: return 16;
    default: return 1;
  }
}

// The bound of a model's lane rate at a peak rate of `ops` vector operations a
// second over two multiply and two add pipes: each kind of pipe does half of
// them, and the busier kind sets the pace of a vector step.
double boundOf(uint32_t model, double ops, uint32_t lanes) {
  const PipeOps step = pipeOpsPerStep(model);
  const uint32_t busiest = step.multiplies > step.adds ? step.multiplies : step.adds;
  return ops / 2.0 / busiest * lanes;
}

void framePointsCase(benchmark::State& state, uint32_t model, KernelForm form) {
  const LaneBatchKernel kernel = laneBatchKernel(model, form);
  const FrameView view = frameView();
  Batch batch;
  std::vector<uint16_t> counts;
  countFrame(view, kernel, batch, &counts);
  const uint64_t iterates = iteratesOf(counts.data(), counts.size());
  const PeakRates peaks = measurePeaks();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    countFrame(view, kernel, batch, nullptr);
    benchmark::DoNotOptimize(batch.counts.data());
    benchmark::ClobberMemory();
  }
  const double laneRate = static_cast<double>(iterates) * static_cast<double>(state.iterations()) / secondsSince(start);
  const PipeOps step = pipeOpsPerStep(model);
  state.counters["lane-it/s"] = laneRate;
  state.counters["mul/step"] = step.multiplies;
  state.counters["add/step"] = step.adds;
  if (peaks.ops256 > 0) state.counters["share-256"] = laneRate / boundOf(model, peaks.ops256, 8);
  if (peaks.ops512 > 0) state.counters["share-512"] = laneRate / boundOf(model, peaks.ops512, 16);
}

// The two forms take turns on the frame, each timed on its own; the order
// changes every round so neither always runs on a warmer core.
void sideBySideCase(benchmark::State& state, uint32_t model) {
  const LaneBatchKernel kernels[2] = {laneBatchKernel(model, KernelForm::Avx2),
                                      laneBatchKernel(model, KernelForm::Avx512)};
  const FrameView view = frameView();
  Batch batch;
  std::vector<uint16_t> counts[2];
  for (int k = 0; k < 2; ++k) countFrame(view, kernels[k], batch, &counts[k]);
  if (counts[0] != counts[1]) {
    state.SkipWithError("the AVX-512 counts differ from the AVX2 counts");
    return;
  }
  double seconds[2] = {0, 0};
  int first = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const int k = first ^ turn;
      const auto start = std::chrono::steady_clock::now();
      countFrame(view, kernels[k], batch, nullptr);
      seconds[k] += secondsSince(start);
    }
    first ^= 1;
    benchmark::DoNotOptimize(batch.counts.data());
    benchmark::ClobberMemory();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["avx2 ms"] = seconds[0] / frames * 1e3;
  state.counters["avx512 ms"] = seconds[1] / frames * 1e3;
  state.counters["speed-up"] = seconds[0] / seconds[1];
}

// Points that run to the limit in every model: z a little away from 0 (both
// parts between 0.0005 and 0.0015 in size, so no power of them is subnormal)
// and c = 0, one batch counted 64 times. Every lane runs L - 1 steps, so the
// step loop is nearly all that is measured. Cycles are counted as the 256-bit
// peak counts them, at four vector operations a cycle (two multiply and two
// add pipes).
void longOrbitsCase(benchmark::State& state, uint32_t model, KernelForm form) {
  const LaneBatchKernel kernel = laneBatchKernel(model, form);
  Batch batch(0.0f, 0.0f);
  for (uint32_t i = 0; i < BatchPoints; ++i) {
    const float re = 0.0005f + 0.001f * static_cast<float>(i % 1021) / 1021.0f;
    const float im = 0.0005f + 0.001f * static_cast<float>(i % 1019) / 1019.0f;
    batch.x[i] = (i & 1) != 0 ? -re : re;
    batch.y[i] = (i & 2) != 0 ? -im : im;
  }
  batch.count(laneBatchKernel(model, KernelForm::Portable));
  for (uint16_t k : batch.counts) {
    if (k != Limit) {
      state.SkipWithError("a point meant to reach the limit escapes");
      return;
    }
  }
  constexpr uint32_t Rounds = 64;
  const uint64_t iterates = uint64_t{Rounds} * BatchPoints * (Limit - 1u);
  const PeakRates peaks = measurePeaks();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (uint32_t round = 0; round < Rounds; ++round) batch.count(kernel);
    benchmark::DoNotOptimize(batch.counts.data());
    benchmark::ClobberMemory();
  }
  const double laneRate = static_cast<double>(iterates) * static_cast<double>(state.iterations()) / secondsSince(start);
  state.counters["lane-it/s"] = laneRate;
  if (peaks.ops256 > 0) state.counters["cycles/vector-step"] = peaks.ops256 / 4.0 / (laneRate / lanesOf(form));
}

void registerLaneFormCases() {
  for (uint32_t model = 0; model < 8; ++model) {
    const std::string tail = "/model:" + std::to_string(model) + "/it:" + std::to_string(Limit);
    for (KernelForm form : benchedForms) {
      if (!kernelFormAvailable(form)) continue;
      const std::string f = std::string("/form:") + formName(form);
      benchmark::RegisterBenchmark(("frame-points" + tail + f).c_str(), framePointsCase, model, form)
          ->Unit(benchmark::kMillisecond);
    }
  }
  if (kernelFormAvailable(KernelForm::Avx2) && kernelFormAvailable(KernelForm::Avx512)) {
    for (uint32_t model : {0u, 3u, 7u}) {
      benchmark::RegisterBenchmark(("avx512-over-avx2/model:" + std::to_string(model) + "/it:255").c_str(),
                                   sideBySideCase, model)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (uint32_t model = 0; model < 8; ++model) {
    for (KernelForm form : {KernelForm::Avx2, KernelForm::Avx512}) {
      if (!kernelFormAvailable(form)) continue;
      benchmark::RegisterBenchmark(("long-orbits/model:" + std::to_string(model) + "/it:255/form:" + formName(form)).c_str(),
                                   longOrbitsCase, model, form)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

const bool registered = (registerLaneFormCases(), true);

}  // namespace
