#include "tools/bench/baseline_pair.h"

#include "engine/lane_recurrences.h"

namespace {

template <uint32_t Model>
uint32_t plainPair(const OrbitSeed* seed, uint16_t limit) {
  LaneState<float> lane0 = startLane(seed->zRe[0], seed->zIm[0], seed->cRe[0], seed->cIm[0]);
  LaneState<float> lane1 = startLane(seed->zRe[1], seed->zIm[1], seed->cRe[1], seed->cIm[1]);
  uint16_t count0 = limit, count1 = limit;
  bool escaped0 = false, escaped1 = false;
  for (uint16_t k = 1; k != limit; ++k) {
    advanceLane<Model>(lane0);
    advanceLane<Model>(lane1);
    if (!escaped0 && squaredMagnitude(lane0) >= 4.0f) {
      escaped0 = true;
      count0 = k;
    }
    if (!escaped1 && squaredMagnitude(lane1) >= 4.0f) {
      escaped1 = true;
      count1 = k;
    }
    if (escaped0 && escaped1) break;
  }
  return static_cast<uint32_t>(count0) | static_cast<uint32_t>(count1) << 16;
}

template <uint32_t Model>
uint32_t sequentialPair(const OrbitSeed* seed, uint16_t limit) {
  const uint16_t count0 = countLane<Model>(seed->zRe[0], seed->zIm[0], seed->cRe[0], seed->cIm[0], limit);
  const uint16_t count1 = countLane<Model>(seed->zRe[1], seed->zIm[1], seed->cRe[1], seed->cIm[1], limit);
  return static_cast<uint32_t>(count0) | static_cast<uint32_t>(count1) << 16;
}

}  // namespace

const PairKernel baselineSequentialKernels[8] = {
    sequentialPair<0>, sequentialPair<1>, sequentialPair<2>, sequentialPair<3>,
    sequentialPair<4>, sequentialPair<5>, sequentialPair<6>, sequentialPair<7>,
};

const PairKernel baselinePairKernels[8] = {
    plainPair<0>, plainPair<1>, plainPair<2>, plainPair<3>,
    plainPair<4>, plainPair<5>, plainPair<6>, plainPair<7>,
};
