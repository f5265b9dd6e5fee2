#pragma once
// The frame renderer in pieces, for callers that share a frame among threads
// or render it a band of rows at a time. A frame is made in two passes: the
// computed rows (even rows and the bottom row), then the derived rows, which
// read the computed rows above and below them. Columns never influence each
// other, so any split into strips of columns and bands of rows gives the same
// bytes as renderFrame, as long as every computed row a derived row reads is
// finished before the derived pass of that row starts.
#include <cstdint>

#include "engine/view.h"

// Widest strip one tile may cover: the scratch arrays hold this many groups of
// four pixels.
constexpr uint32_t StripGroups = 256;

// The fixed scratch arrays of one thread (about 100 KB), made once.
struct RenderScratch;
RenderScratch* newRenderScratch();
void deleteRenderScratch(RenderScratch* scratch);

// Rows firstRow .. firstRow + rows - 1 of a frame of the state's size,
// held at `pixels` (row firstRow first, `pitch` bytes apart), for one c.
struct FrameWindow {
  uint8_t* pixels;
  uint32_t pitch;
  float cRe, cIm;
  uint32_t firstRow;
  uint32_t rows;
};

enum class TilePass { Computed, Derived };

// False when the state gives nothing to draw (no size, no kernel).
bool frameRenderable(const EngineState& state);

// One pass over groups firstGroup .. firstGroup + groups - 1 (at most
// StripGroups) of rows rowBegin .. rowEnd - 1, which lie within the window.
// The derived pass skips a row whose row above or below the window does not
// hold, so nothing outside the window is read or written.
void renderTile(const EngineState& state, const FrameWindow& window, RenderScratch& scratch, TilePass pass,
                uint32_t firstGroup, uint32_t groups, uint32_t rowBegin, uint32_t rowEnd);
