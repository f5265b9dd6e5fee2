// The frame renderer. Kernel work is gathered into batches of independent
// points: the first pass of every group of a row in one batch, then the second
// pass of the groups whose two counts differ; in a derived row, the groups that
// cannot be copied. Each point is counted exactly as one lane of the engine's
// pair kernel, so the frame is the same, byte for byte, as one pair call per
// step. Columns never influence each other, so a wide frame is rendered in
// vertical strips with fixed scratch arrays.
#include "engine/renderer.h"

#include <cstddef>
#include <cstring>

#include "engine/model_info.h"
#include "engine/renderer_flag.h"
#include "engine/view.h"
#include "host/saver_settings.h"

namespace {

constexpr uint32_t StripGroups = 256;
constexpr uint32_t StripPoints = 2 * StripGroups;

// How a batch of points is counted: the batch form of the pair kernel, the
// scalar kernel one point at a time, or the pair kernel two points at a time.
struct PointCounter {
  LaneBatchKernel lanes;
  ScalarKernel scalar;
  PairKernel pair;
};

struct Frame {
  uint8_t* pixels;
  uint32_t pitch;
  uint32_t height;
  uint16_t limit;
  uint8_t pixelToZ;
  PointCounter counter;
};

struct Strip {
  uint32_t firstGroup;
  uint32_t groups;
  float firstX[StripPoints];   // x(4k), x(4k + 2) of each group
  float secondX[StripPoints];  // x(4k + 1), x(4k + 3)
  float gatheredX[StripPoints];
  float rowY[StripPoints];  // the row's y in every lane
  float cRe[StripPoints];   // the frame's c in every lane
  float cIm[StripPoints];
  uint16_t counts[StripPoints];
  uint16_t pending[StripGroups];  // strip-relative numbers of groups still to finish
};

float columnX(uint64_t k) {
  return static_cast<float>(engineState.view.xMin + static_cast<double>(k) * engineState.view.dx);
}

float rowY(uint32_t r) {
  return static_cast<float>(engineState.view.yMin + static_cast<double>(r) * engineState.view.dy);
}

// Counts n points (n even: the two lanes of n / 2 pair calls) into strip.counts.
void countPoints(const Frame& f, Strip& s, const float* x, uint32_t n) {
  LaneBatch batch;
  if (f.pixelToZ != 0) {
    batch = LaneBatch{x, s.rowY, s.cRe, s.cIm, s.counts, n};
  } else {
    batch = LaneBatch{s.cRe, s.cIm, x, s.rowY, s.counts, n};
  }
  if (f.counter.lanes != nullptr) {
    f.counter.lanes(batch, f.limit);
  } else if (f.counter.scalar != nullptr) {
    for (uint32_t i = 0; i < n; ++i) {
      const OrbitSeed seed{{batch.zRe[i], 0}, {batch.zIm[i], 0}, {batch.cRe[i], 0}, {batch.cIm[i], 0}};
      s.counts[i] = f.counter.scalar(&seed, 0, f.limit);
    }
  } else {
    for (uint32_t i = 0; i < n; i += 2) {
      const OrbitSeed seed{{batch.zRe[i], batch.zRe[i + 1]},
                           {batch.zIm[i], batch.zIm[i + 1]},
                           {batch.cRe[i], batch.cRe[i + 1]},
                           {batch.cIm[i], batch.cIm[i + 1]}};
      const uint32_t both = f.counter.pair(&seed, f.limit);
      s.counts[i] = static_cast<uint16_t>(both);
      s.counts[i + 1] = static_cast<uint16_t>(both >> 16);
    }
  }
}

void fillRowY(Strip& s, float y, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) s.rowY[i] = y;
}

// Computes `listed` groups of a row at y: all groups of the strip, or those in
// s.pending whose first-pass x values are already in s.gatheredX.
void computeGroups(const Frame& f, Strip& s, uint8_t* row, float y, uint32_t listed, bool allGroups) {
  fillRowY(s, y, 2 * listed);
  countPoints(f, s, allGroups ? s.firstX : s.gatheredX, 2 * listed);

  uint32_t unequal = 0;
  for (uint32_t q = 0; q < listed; ++q) {
    const uint32_t j = allGroups ? q : s.pending[q];
    const uint16_t a = s.counts[2 * q];
    const uint16_t b = s.counts[2 * q + 1];
    uint8_t* group = row + 4 * j;
    group[0] = static_cast<uint8_t>(a);
    group[2] = static_cast<uint8_t>(b);
    if (a == b) {
      group[1] = static_cast<uint8_t>(a);
      group[3] = static_cast<uint8_t>(a);
    } else {
      s.pending[unequal] = static_cast<uint16_t>(j);
      s.gatheredX[2 * unequal] = s.secondX[2 * j];
      s.gatheredX[2 * unequal + 1] = s.secondX[2 * j + 1];
      ++unequal;
    }
  }
  if (unequal == 0) return;

  countPoints(f, s, s.gatheredX, 2 * unequal);
  for (uint32_t q = 0; q < unequal; ++q) {
    uint8_t* group = row + 4 * s.pending[q];
    group[1] = static_cast<uint8_t>(s.counts[2 * q]);
    group[3] = static_cast<uint8_t>(s.counts[2 * q + 1]);
  }
}

// Copies each group whose bytes agree in the rows above and below, and computes
// the others at the row's own y.
void deriveGroups(const Frame& f, Strip& s, uint8_t* row, const uint8_t* above, const uint8_t* below, float y) {
  uint32_t listed = 0;
  for (uint32_t j = 0; j < s.groups; ++j) {
    uint32_t wordAbove;
    uint32_t wordBelow;
    std::memcpy(&wordAbove, above + 4 * j, 4);
    std::memcpy(&wordBelow, below + 4 * j, 4);
    if (wordAbove == wordBelow) {
      std::memcpy(row + 4 * j, &wordAbove, 4);
    } else {
      s.pending[listed] = static_cast<uint16_t>(j);
      s.gatheredX[2 * listed] = s.firstX[2 * j];
      s.gatheredX[2 * listed + 1] = s.firstX[2 * j + 1];
      ++listed;
    }
  }
  if (listed != 0) computeGroups(f, s, row, y, listed, false);
}

void renderStrip(const Frame& f, Strip& s) {
  for (uint32_t j = 0; j < s.groups; ++j) {
    const uint64_t col = 4 * static_cast<uint64_t>(s.firstGroup + j);
    s.firstX[2 * j] = columnX(col);
    s.firstX[2 * j + 1] = columnX(col + 2);
    s.secondX[2 * j] = columnX(col + 1);
    s.secondX[2 * j + 1] = columnX(col + 3);
  }
  uint8_t* const origin = f.pixels + 4 * static_cast<size_t>(s.firstGroup);
  auto row = [&](uint32_t r) { return origin + static_cast<size_t>(r) * f.pitch; };

  computeGroups(f, s, row(0), static_cast<float>(engineState.view.yMin), s.groups, true);
  uint32_t last = 0;  // the last even row computed
  for (uint32_t d = 2; d < f.height; d += 2) {
    computeGroups(f, s, row(d), rowY(d), s.groups, true);
    deriveGroups(f, s, row(d - 1), row(d - 2), row(d), rowY(d - 1));
    last = d;
  }
  // The final row lies at yMax. With an odd height the last even row is already
  // the bottom row, and there is no row below it to fill.
  if (last + 1 < f.height) {
    computeGroups(f, s, row(last + 1), static_cast<float>(engineState.view.yMax), s.groups, true);
  }
}

}  // namespace

void renderFrameWithFlag(uint8_t* pixels, uint32_t pitch, float cRe, float cIm, uint8_t pixelToZ) {
  const EngineState& e = engineState;
  const PointCounter counter{e.laneBatch, e.scalarKernel, e.pairKernel};
  if (e.width == 0 || e.height == 0) return;
  if (counter.lanes == nullptr && counter.scalar == nullptr && counter.pair == nullptr) return;

  const Frame f{pixels, pitch, e.height, static_cast<uint16_t>(settings.it), pixelToZ, counter};
  Strip s;
  for (uint32_t i = 0; i < StripPoints; ++i) {
    s.cRe[i] = cRe;
    s.cIm[i] = cIm;
  }
  const uint64_t groups = (static_cast<uint64_t>(e.width) + 3) / 4;
  for (uint64_t g = 0; g < groups; g += StripGroups) {
    s.firstGroup = static_cast<uint32_t>(g);
    s.groups = static_cast<uint32_t>(groups - g < StripGroups ? groups - g : StripGroups);
    renderStrip(f, s);
  }
}

void renderFrame(uint8_t* pixels, uint32_t pitch, float cRe, float cIm) {
  const uint32_t m = engineState.model < ModelCount ? engineState.model : 0;
  renderFrameWithFlag(pixels, pitch, cRe, cIm, modelPixelToZ[m]);
}
