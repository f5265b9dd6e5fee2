#include "tests/support/reference_renderer.h"

#include <cstddef>
#include <cstring>


namespace {

struct SequentialFrame {
  const ViewWindow& view;
  uint8_t* pixels;
  uint32_t pitch;
  uint32_t width;
  PairKernel kernel;
  uint16_t limit;
  OrbitSeed seed;
  float* xLanes;  // the re lanes of the half that carries the pixel
  float* yLanes;
};

float columnX(const ViewWindow& view, uint32_t k) {
  return static_cast<float>(view.xMin + static_cast<double>(k) * view.dx);
}

float rowY(const ViewWindow& view, uint32_t r) {
  return static_cast<float>(view.yMin + static_cast<double>(r) * view.dy);
}

uint8_t* rowStart(const SequentialFrame& f, uint32_t r) {
  return f.pixels + static_cast<size_t>(r) * f.pitch;
}

void setRowY(SequentialFrame& f, float y) {
  f.yLanes[0] = y;
  f.yLanes[1] = y;
}

void computeGroup(SequentialFrame& f, uint8_t* row, uint32_t k) {
  const uint32_t col = 4 * k;
  f.xLanes[0] = columnX(f.view, col);
  f.xLanes[1] = columnX(f.view, col + 2);
  const uint32_t first = f.kernel(&f.seed, f.limit);
  const uint16_t a = static_cast<uint16_t>(first);
  const uint16_t b = static_cast<uint16_t>(first >> 16);
  row[col] = static_cast<uint8_t>(a);
  row[col + 2] = static_cast<uint8_t>(b);
  if (a == b) {
    row[col + 1] = static_cast<uint8_t>(a);
    row[col + 3] = static_cast<uint8_t>(a);
    return;
  }
  f.xLanes[0] = columnX(f.view, col + 1);
  f.xLanes[1] = columnX(f.view, col + 3);
  const uint32_t second = f.kernel(&f.seed, f.limit);
  row[col + 1] = static_cast<uint8_t>(second);
  row[col + 3] = static_cast<uint8_t>(second >> 16);
}

void computeRow(SequentialFrame& f, uint32_t r, float y) {
  setRowY(f, y);
  uint8_t* row = rowStart(f, r);
  for (uint32_t k = 0; 4 * static_cast<uint64_t>(k) < f.width; ++k) computeGroup(f, row, k);
}

void deriveRow(SequentialFrame& f, uint32_t r) {
  setRowY(f, rowY(f.view, r));
  uint8_t* row = rowStart(f, r);
  const uint8_t* above = rowStart(f, r - 1);
  const uint8_t* below = rowStart(f, r + 1);
  for (uint32_t k = 0; 4 * static_cast<uint64_t>(k) < f.width; ++k) {
    uint32_t wordAbove;
    uint32_t wordBelow;
    std::memcpy(&wordAbove, above + 4 * k, 4);
    std::memcpy(&wordBelow, below + 4 * k, 4);
    if (wordAbove == wordBelow) {
      std::memcpy(row + 4 * k, &wordAbove, 4);
    } else {
      computeGroup(f, row, k);
    }
  }
}

}  // namespace

void renderFrameSequential(const EngineState& state, uint8_t* pixels, uint32_t pitch, float cRe, float cIm,
                           PairKernel kernel) {
  const uint32_t width = state.width;
  const uint32_t height = state.height;
  if (width == 0 || height == 0 || kernel == nullptr) return;

  SequentialFrame f{state.view, pixels, pitch, width, kernel, static_cast<uint16_t>(state.limit), {}, nullptr, nullptr};
  if (state.pixelToZ != 0) {
    f.seed.cRe[0] = f.seed.cRe[1] = cRe;
    f.seed.cIm[0] = f.seed.cIm[1] = cIm;
    f.xLanes = f.seed.zRe;
    f.yLanes = f.seed.zIm;
  } else {
    f.seed.zRe[0] = f.seed.zRe[1] = cRe;
    f.seed.zIm[0] = f.seed.zIm[1] = cIm;
    f.xLanes = f.seed.cRe;
    f.yLanes = f.seed.cIm;
  }

  computeRow(f, 0, static_cast<float>(state.view.yMin));
  uint32_t last = 0;  // the last even row computed
  for (uint32_t d = 2; d < height; d += 2) {
    computeRow(f, d, rowY(state.view, d));
    deriveRow(f, d - 1);
    last = d;
  }
  // The final row lies at yMax. With an odd height the last even row is already
  // the bottom row, and there is no row below it to fill.
  if (last + 1 < height) computeRow(f, last + 1, static_cast<float>(state.view.yMax));
}
