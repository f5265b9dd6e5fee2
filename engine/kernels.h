#pragma once
// Iteration kernels: escape counts of one point (double iterate) or two points
// side by side (single precision).
#include <cstdint>

// The 32-byte kernel input; lane k of a component sits at [k].
struct OrbitSeed {
  float zRe[2];
  float zIm[2];
  float cRe[2];
  float cIm[2];
};
static_assert(sizeof(OrbitSeed) == 32);

// Escape count of one lane; limit 0 acts as 65536.
using ScalarKernel = uint16_t (*)(const OrbitSeed* seed, int lane, uint16_t limit);
// Lane 0's count in bits 0..15, lane 1's in bits 16..31.
using PairKernel = uint32_t (*)(const OrbitSeed* seed, uint16_t limit);

// Scalar kernels of models 0..7 (current iterate in double, history in f32).
extern const ScalarKernel scalarKernels[8];
// Single-precision pair kernels of models 0..7.
extern const PairKernel pairKernels[8];

// A PairKernel that runs `kernel` on lane 0, then on lane 1. `kernel` must be
// one of scalarKernels.
PairKernel pairFromScalar(ScalarKernel kernel);
