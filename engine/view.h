#pragma once
// The engine's parameters, the view window and animated parameter they give,
// and the state one screen is drawn with. Nothing here is process-wide: every
// screen keeps its own state, made once by setupView.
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

// How the plane's rectangle meets a frame that is not 4:3. Classic shows the
// same 4:3 region at any size (the classic modes, stretched elsewhere); Fit
// keeps pixels square by growing the region along the longer axis.
enum class ViewShape { Classic, Fit };

// The counting routines a frame is drawn with; the renderer uses the first that
// is set, in this order. Each counts a point exactly as `pair` does.
struct KernelSet {
  LaneBatchKernel lanes;  // the single-precision path's fast form
  ScalarKernel scalar;    // the scalar path
  PairKernel pair;
};

enum class KernelPath { Auto, SinglePrecision, Scalar };

// The kernels of model m (outside 0..7: model 0) on a path. Auto takes the
// single-precision path where the processor runs one of its forms.
KernelSet kernelsFor(uint32_t model, KernelPath path);
// The single-precision path with its lanes in one form (one this processor
// cannot run gives the plain form).
KernelSet kernelsInForm(uint32_t model, KernelForm form);

// What the engine is asked to draw; the settings' units.
struct EngineParams {
  uint32_t model;             // 0..7; others draw model 0
  uint32_t limit;             // iteration limit `it`; its low 16 bits reach the kernels
  uint32_t zoom;              // 0.05^(zoom/100) of the widest view
  uint32_t speedRe, speedIm;  // 0.00001 rad/ms
  uint32_t ampRe, ampIm;      // hundredths
  ViewShape shape;
  KernelSet kernels;          // kernelsFor, or kernels a test or bench injects
};

// One screen: its size and view, the path's speeds and amplitudes (each render
// thread draws its own phases), and what its frames are counted with.
struct EngineState {
  uint32_t width, height;
  ViewWindow view;
  ParameterPath path;
  uint32_t model;
  uint32_t limit;
  uint8_t pixelToZ;  // the model's: 1, the pixel is z(0) and c animates
  KernelSet kernels;
};

EngineState setupView(const EngineParams& params, uint32_t width, uint32_t height);

// The half extents of the view for a frame of this size: the classic 4:3
// region from the zoom, grown along one axis for the Fit shape.
struct HalfExtents {
  double halfWidth, halfHeight;  // f32 values, widened
};
HalfExtents viewExtents(uint32_t zoom, ViewShape shape, uint32_t width, uint32_t height);

// A rectangle of the plane, as a snapshot records the one it showed.
struct PlaneRectangle {
  double xMin, xMax, yMin, yMax;
};

// The rectangle grown around its centre along one axis, so that a frame of this
// size shows it with square pixels: the half extent of that axis becomes
// float(other half extent * W / H), or * H / W. A rectangle already of the
// frame's shape (to within the rounding of its extents) is kept as it is, so a
// recorded fit view renders back exactly at its own size.
PlaneRectangle fitRectangle(const PlaneRectangle& r, uint32_t width, uint32_t height);

// Shows the rectangle at the state's size: the spacings follow from it as
// setupView forms them, so a recorded rectangle gives back its frame.
void setViewRectangle(EngineState& state, double xMin, double xMax, double yMin, double yMax);

// Whether the processor runs one of the single-precision forms shipped.
bool hasPairCapability();

// Seeds the generator with startMs and draws phaseRe, then phaseIm.
void seedParameterPath(ParameterPath& path, uint32_t startMs);

// c at T milliseconds after startMs.
JuliaParameter parameterAt(const ParameterPath& path, uint32_t t);
