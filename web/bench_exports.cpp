// What the benchmark page (bench.html) times: the lane kernels alone on the
// points of vorlith-bench's frame-points/ case (every pixel of a 1024x768
// frame at zoom 40, c = (0.1, 0.15), limit 255, in batches of 2048 points with
// one c), so its lane-iterations per second stand beside the native forms'.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/lane_batch.h"

namespace {

constexpr uint32_t Width = 1024;
constexpr uint32_t Height = 768;
constexpr uint32_t BatchPoints = 2048;
constexpr uint32_t RowsPerBatch = BatchPoints / Width;
constexpr uint16_t Limit = 255;

struct FramePoints {
  std::vector<float> columnX, rowY;
  std::vector<float> x, y, cRe, cIm;
  std::vector<uint16_t> counts;
};

// The view as vorlith-bench makes it: half extents rounded to f32, each
// column's x and row's y in double, rounded to f32.
void makeFrame(FramePoints& f) {
  const double w = 5.0 * std::pow(0.05, 0.40);
  const double halfWidth = static_cast<float>(w);
  const double halfHeight = static_cast<float>(0.75 * w);
  const float dx = static_cast<float>(2.0 * halfWidth / Width);
  const float dy = static_cast<float>(2.0 * halfHeight / Height);
  for (uint32_t k = 0; k < Width; ++k) f.columnX.push_back(static_cast<float>(-halfWidth + static_cast<double>(k) * dx));
  for (uint32_t r = 0; r < Height; ++r) f.rowY.push_back(static_cast<float>(-halfHeight + static_cast<double>(r) * dy));
  f.x.resize(BatchPoints);
  f.y.resize(BatchPoints);
  f.cRe.assign(BatchPoints, 0.1f);
  f.cIm.assign(BatchPoints, 0.15f);
  f.counts.resize(BatchPoints);
}

}  // namespace

extern "C" {

// The iterates of `frames` passes over the frame through the model's kernel
// in one form (0 plain, 4 WebAssembly SIMD): k for a point that escaped at k,
// 254 for one at the limit, as vorlith-bench counts them.
EMSCRIPTEN_KEEPALIVE double web_bench_frame_points(uint32_t model, uint32_t form, uint32_t frames) {
  FramePoints f;
  makeFrame(f);
  const LaneBatchKernel kernel = laneBatchKernel(model, static_cast<KernelForm>(form));
  uint64_t iterates = 0;
  for (uint32_t pass = 0; pass < frames; ++pass) {
    for (uint32_t r = 0; r < Height; r += RowsPerBatch) {
      for (uint32_t row = 0; row < RowsPerBatch; ++row) {
        std::copy(f.columnX.begin(), f.columnX.end(), f.x.begin() + row * Width);
        std::fill_n(f.y.begin() + row * Width, Width, f.rowY[r + row]);
      }
      kernel(LaneBatch{f.x.data(), f.y.data(), f.cRe.data(), f.cIm.data(), f.counts.data(), BatchPoints, true}, Limit);
      for (uint16_t c : f.counts) iterates += c == Limit ? Limit - 1u : c;
    }
  }
  return static_cast<double>(iterates);
}

}  // extern "C"
