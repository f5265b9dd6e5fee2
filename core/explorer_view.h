#pragma once
// The views the explorer flies to, as rectangles the engine is given
// (setViewRectangle): zoomed about a pixel whose point stays, zoomed into a
// box of pixels, panned by whole pixels, kept across a resize, and held to
// what the single-precision kernels resolve. Platform-free, no state.
//
// Every rectangle made here is aligned: its spacings dx and dy are f32 values
// the engine forms back from it exactly, and its edges are whole multiples of
// the last bit of those spacings. The point of column k, xMin + k * dx, is then
// a sum the doubles hold exactly, so a pan moves every pixel's point by exactly
// the pixels panned, and a snapshot's rectangle gives back its frame.
#include <cstdint>

#include "engine/view.h"

struct ExploredView {
  PlaneRectangle rect;  // as the engine is given it
  uint32_t width = 0, height = 0;
};

// The engine's spacings of the view: f32 values, as setViewRectangle forms them.
float viewSpacingX(const ExploredView& v);
float viewSpacingY(const ExploredView& v);

// The point the engine counts at column k / row r, before its rounding to f32.
double viewColumnX(const ExploredView& v, double k);
double viewRowY(const ExploredView& v, double r);

// A pixel's spacing must be at least this many steps of the f32 grid at the
// largest magnitude the first step of the recurrence works with (the view's
// farthest edge, or c): finer, neighbouring pixels would count the same
// numbers and the picture would be blocks.
constexpr double DepthSteps = 8;

// The least spacing the kernels resolve where the numbers reach `magnitude`.
double leastSpacing(double magnitude);

struct ViewLimits {
  double cReach = 0;        // the largest |re| or |im| c takes (the path's amplitudes, or a fixed c)
  double widestSpacing = 1;  // no view is zoomed out further
  double centreReach = 16;  // no view's centre lies farther from 0 (every point there escapes at once)
  double pixelRatio = 1;    // dy / dx of every view made (the start view's)
};

enum class ViewLimit : uint8_t { None, Deepest, Widest };

struct ViewChange {
  ExploredView view;
  ViewLimit limit = ViewLimit::None;  // the change was held back by this limit
};

// The view `factor` times closer (below 1: farther) about the point of pixel
// (column, row), which stays at that pixel to within the last bit of the new
// spacing; held to the limits.
ViewChange zoomedAt(const ExploredView& v, double column, double row, double factor, const ViewLimits& limits);

// The view that shows columns c0..c1 and rows r0..r1 (inclusive, either order)
// whole, centred on them; held to the limits.
ViewChange zoomedToBox(const ExploredView& v, int32_t c0, int32_t r0, int32_t c1, int32_t r1,
                       const ViewLimits& limits);

// The view moved so that what column k showed is at column k + columns (and
// row r at r + rows): every edge moved by whole spacings, exactly. A move that
// would put the centre past the limits' reach is not made along that axis.
ExploredView pannedBy(const ExploredView& v, int32_t columns, int32_t rows, const ViewLimits& limits);

// The same centre and spacings at another size.
ExploredView resizedView(const ExploredView& v, uint32_t width, uint32_t height);

// The view itself where the limits allow it, else widened about its centre to
// the least spacing they resolve.
ViewChange heldToLimits(const ExploredView& v, const ViewLimits& limits);

// Whether the kernels resolve the view's spacing under these limits.
bool viewResolved(const ExploredView& v, double cReach);
