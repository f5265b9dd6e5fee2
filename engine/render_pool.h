#pragma once
// Frames shared among a fixed set of threads, made once and reused: the same
// bytes as renderFrame for every size, model, limit and kernel path, whatever
// the number of threads. Nothing is allocated and no thread is started per
// frame.
#include <cstdint>

#include "engine/view.h"

struct RenderPool;

// A pool of `threads` threads in all, the caller counted as one (0 acts as
// 1); null when the threads or their scratch cannot be made.
RenderPool* createRenderPool(uint32_t threads);
void destroyRenderPool(RenderPool* pool);
uint32_t renderPoolThreads(const RenderPool& pool);

// renderFrame on the pool's threads. Call it from one thread at a time; the
// pool serves any number of states, one frame after another.
void renderFramePooled(RenderPool& pool, const EngineState& state, uint8_t* pixels, uint32_t pitch, float cRe,
                       float cIm);

// Where a frame's finished rows go on: called for disjoint pieces of the
// frame, columns firstColumn .. firstColumn + columns - 1 of rows firstRow ..
// firstRow + rows - 1, each once its bytes are final, on the thread that
// finished them. `pixels` and `pitch` are the frame's, row 0 at yMin.
struct RowSink {
  void (*rowsDone)(void* context, const uint8_t* pixels, uint32_t pitch, uint32_t firstRow, uint32_t rows,
                   uint32_t firstColumn, uint32_t columns);
  void* context;
};

// renderFramePooled on at most `threads` of the pool's threads (0 or more
// than it has: all of them; fewer where the frame has too little work for
// them), each piece handed to `sink` (null: none) inside the tiles, as soon as
// it is final: a tile's rows after its derived pass but the seam row at its
// bottom, which goes once the seam is drawn. Every pixel of the frame is handed
// on once. The other threads are not woken. The same bytes whatever the number
// of threads.
void renderFrameOn(RenderPool& pool, const EngineState& state, uint8_t* pixels, uint32_t pitch, float cRe,
                   float cIm, uint32_t threads, const RowSink* sink);

// Rows firstRow .. firstRow + rows - 1 of that frame, held at `pixels` (row
// firstRow first), each byte as renderFrame gives it. A derived row needs both
// its neighbours in the window: let the window start at an even row and end
// at a computed one (an even row or the frame's bottom row), as
// frameBandRows gives.
void renderRowsPooled(RenderPool& pool, const EngineState& state, uint8_t* pixels, uint32_t pitch, float cRe,
                      float cIm, uint32_t firstRow, uint32_t rows);

// The rows a window starting at the even row `firstRow` must hold so that its
// first `wanted` rows come out whole: one more computed row below them where
// the frame goes on, clipped to the frame's height.
uint32_t frameBandRows(uint32_t height, uint32_t firstRow, uint32_t wanted);
