#pragma once
// View window, animated parameter and the engine state that setupView writes.
#include <cstdint>

#include "engine/kernels.h"
#include "engine/lane_batch.h"

struct ViewWindow {
  double xMin, xMax, yMin, yMax;  // one 32-byte block in this order
  float dx, dy;
};

struct ParameterPath {
  float speedRe, speedIm;  // radians per millisecond
  float ampRe, ampIm;
  uint32_t startMs;
  float phaseRe, phaseIm;  // 0 .. 3.141589879989624
};

struct JuliaParameter {
  float re, im;
};

struct EngineState {
  uint32_t width, height;
  ViewWindow view;
  ParameterPath path;          // speeds and amplitudes; each render thread copies it and draws phases
  uint32_t model;              // model whose kernels are selected
  ScalarKernel scalarKernel;   // set on the scalar path only
  PairKernel pairKernel;       // what the renderer's semantics are defined by
  LaneBatchKernel laneBatch;   // set on the single-precision path: the fast form of pairKernel
};

// Written by setupView before a render thread starts; read-only afterwards.
extern EngineState engineState;

// Reads s_re, s_im, a_re, a_im, zoom and model of the live settings.
void setupView(uint32_t width, uint32_t height);

// Shows the rectangle at the engine state's size: the spacings follow from it
// as setupView forms them, so a recorded rectangle gives back its frame.
void setViewRectangle(double xMin, double xMax, double yMin, double yMax);

// Whether the processor runs one of the single-precision forms shipped.
bool hasPairCapability();

// Seeds the generator with startMs and draws phaseRe, then phaseIm.
void seedParameterPath(ParameterPath& path, uint32_t startMs);

// c at T milliseconds after startMs.
JuliaParameter parameterAt(const ParameterPath& path, uint32_t t);
