// Tiles of a frame shared out among the pool's threads in one round. A tile
// is a strip of columns over a band of rows; the thread that takes it draws
// its computed rows and then its derived rows, which read those computed rows
// only, but for the band's bottom row (the seam), which also reads the first
// row of the band below and is drawn by whichever of the two tiles' threads
// finishes second. Threads take the next tile from one counter, so a thread
// that drew cheap tiles takes more, and no thread ever waits for another.
#include "engine/render_pool.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "engine/renderer_tiles.h"
#include "engine/view.h"
#include "engine/worker_threads.h"

namespace {

// Tiles per thread: enough that the last tiles, taken while the other threads
// finish theirs, are a small part of the frame.
constexpr uint32_t TilesPerThread = 24;
constexpr uint32_t MinBandRows = 8;
// Strips of the widest frame (16384 pixels).
constexpr uint32_t MaxWidthStrips = 16384 / (4 * StripGroups);

struct TileGrid {
  uint32_t groups;       // of the frame's width
  uint32_t stripGroups;  // of every strip but the last
  uint32_t strips;
  uint32_t bandRows;     // even, of every band but the last
  uint32_t bands;
};

uint32_t ceilDiv(uint64_t a, uint64_t b) { return static_cast<uint32_t>((a + b - 1) / b); }

// The most tiles a pool of `threads` lays out (chooseGrid stays within it).
uint32_t tileCapacity(uint32_t threads) { return threads * TilesPerThread + 2 * (MaxWidthStrips + 1); }

TileGrid chooseGrid(uint32_t width, uint32_t rows, uint32_t threads) {
  TileGrid g{};
  g.groups = ceilDiv(width, 4);
  g.strips = ceilDiv(g.groups, StripGroups);
  const uint64_t wanted = threads <= 1 ? 1 : static_cast<uint64_t>(threads) * TilesPerThread;
  uint32_t bands = ceilDiv(wanted, g.strips);
  const uint32_t maxBands = rows / MinBandRows > 0 ? rows / MinBandRows : 1;
  if (bands > maxBands) bands = maxBands;
  // Short frames: narrower strips instead of thinner bands.
  if (static_cast<uint64_t>(bands) * g.strips < wanted) {
    const uint32_t strips = ceilDiv(wanted, bands);
    g.strips = strips < g.groups ? strips : g.groups;
  }
  g.stripGroups = ceilDiv(g.groups, g.strips);
  g.strips = ceilDiv(g.groups, g.stripGroups);
  g.bandRows = (ceilDiv(rows, bands) + 1) & ~1u;
  g.bands = ceilDiv(rows, g.bandRows);
  // Wider frames than the widest: fewer, taller bands, so the tiles fit.
  const uint32_t capacity = tileCapacity(threads);
  while (static_cast<uint64_t>(g.strips) * g.bands > capacity && g.bands > 1) {
    g.bandRows = (g.bandRows * 2 + 1) & ~1u;
    g.bands = ceilDiv(rows, g.bandRows);
  }
  return g;
}

}  // namespace

struct RenderPool {
  uint32_t threads;
  WorkerThreads* workers;
  RenderScratch** scratch;  // one per thread
  // Per tile, the number of the last round whose computed rows it finished,
  // and of the last round whose seam below it was taken.
  std::atomic<uint32_t>* computedIn;
  std::atomic<uint32_t>* seamIn;
  uint32_t capacity;
  // The frame being drawn, written before each round is shared out.
  const EngineState* state;
  FrameWindow window;
  TileGrid grid;
  uint32_t round;
  std::atomic<uint32_t> nextWork;
};

namespace {

void drawTile(RenderPool& p, uint32_t worker, uint32_t t, TilePass pass, bool seamOnly) {
  const TileGrid& g = p.grid;
  // Strip by strip: a thread's next tile is mostly in the strip of its last,
  // whose x values its scratch still holds.
  const uint32_t strip = t / g.bands;
  const uint32_t band = t % g.bands;
  const uint32_t firstGroup = strip * g.stripGroups;
  const uint32_t groups = g.groups - firstGroup < g.stripGroups ? g.groups - firstGroup : g.stripGroups;
  const uint32_t end = p.window.firstRow + p.window.rows;
  const uint32_t rowBegin = p.window.firstRow + band * g.bandRows;
  const uint32_t rowEnd = end - rowBegin < g.bandRows ? end : rowBegin + g.bandRows;
  const bool lastBand = band + 1 == g.bands;
  if (pass == TilePass::Computed) {
    renderTile(*p.state, p.window, *p.scratch[worker], TilePass::Computed, firstGroup, groups, rowBegin, rowEnd);
  } else if (seamOnly) {
    renderTile(*p.state, p.window, *p.scratch[worker], TilePass::Derived, firstGroup, groups, rowEnd - 1, rowEnd);
  } else {
    // The band's bottom row reads the first row of the band below: it is the
    // seam, drawn once both bands are computed.
    renderTile(*p.state, p.window, *p.scratch[worker], TilePass::Derived, firstGroup, groups, rowBegin,
               lastBand ? rowEnd : rowEnd - 1);
  }
}

// Draws the seam below tile t when both tiles around it are computed and no
// other thread has taken it. Each of the two threads that finish those tiles
// asks; the later one finds both done (the sequentially consistent order of
// their stores and loads sees to that) and the claim lets only one draw it.
void drawSeamIfReady(RenderPool& p, uint32_t worker, uint32_t t) {
  if ((t + 1) % p.grid.bands == 0) return;  // the bottom band of a strip has none
  if (p.computedIn[t].load() != p.round || p.computedIn[t + 1].load() != p.round) return;
  uint32_t seen = p.seamIn[t].load();
  if (seen == p.round || !p.seamIn[t].compare_exchange_strong(seen, p.round)) return;
  drawTile(p, worker, t, TilePass::Derived, true);
}

// A tile's computed rows, then its derived rows but the seam at its bottom;
// then the seams above and below it, where the tiles around them are done.
// Derived rows read rows this thread has just written, which are still in its
// cache; only a seam reads a row of another thread's.
void drawWork(void* context, uint32_t worker) {
  RenderPool& p = *static_cast<RenderPool*>(context);
  const TileGrid& g = p.grid;
  const uint32_t tiles = g.strips * g.bands;
  for (uint32_t t = p.nextWork.fetch_add(1, std::memory_order_relaxed); t < tiles;
       t = p.nextWork.fetch_add(1, std::memory_order_relaxed)) {
    drawTile(p, worker, t, TilePass::Computed, false);
    drawTile(p, worker, t, TilePass::Derived, false);
    p.computedIn[t].store(p.round);
    if (t % g.bands != 0) drawSeamIfReady(p, worker, t - 1);
    drawSeamIfReady(p, worker, t);
  }
}

}  // namespace

RenderPool* createRenderPool(uint32_t threads) {
  if (threads == 0) threads = 1;
  RenderPool* p = new (std::nothrow) RenderPool{};
  if (p == nullptr) return nullptr;
  p->threads = threads;
  p->scratch = new (std::nothrow) RenderScratch*[threads]();
  p->capacity = tileCapacity(threads);
  p->computedIn = new (std::nothrow) std::atomic<uint32_t>[p->capacity];
  p->seamIn = new (std::nothrow) std::atomic<uint32_t>[p->capacity];
  bool ok = p->scratch != nullptr && p->computedIn != nullptr && p->seamIn != nullptr;
  for (uint32_t t = 0; ok && t < p->capacity; ++t) {
    p->computedIn[t].store(0, std::memory_order_relaxed);
    p->seamIn[t].store(0, std::memory_order_relaxed);
  }
  for (uint32_t k = 0; ok && k < threads; ++k) {
    p->scratch[k] = newRenderScratch();
    ok = p->scratch[k] != nullptr;
  }
  if (ok && threads > 1) {
    p->workers = startWorkerThreads(threads - 1);
    ok = p->workers != nullptr;
  }
  if (!ok) {
    destroyRenderPool(p);
    return nullptr;
  }
  return p;
}

void destroyRenderPool(RenderPool* p) {
  if (p == nullptr) return;
  stopWorkerThreads(p->workers);
  for (uint32_t k = 0; p->scratch != nullptr && k < p->threads; ++k) deleteRenderScratch(p->scratch[k]);
  delete[] p->scratch;
  delete[] p->computedIn;
  delete[] p->seamIn;
  delete p;
}

uint32_t renderPoolThreads(const RenderPool& pool) { return pool.threads; }

void renderRowsPooled(RenderPool& p, const EngineState& state, uint8_t* pixels, uint32_t pitch, float cRe, float cIm,
                      uint32_t firstRow, uint32_t rows) {
  const uint32_t height = state.height;
  if (!frameRenderable(state) || firstRow >= height) return;
  if (rows > height - firstRow) rows = height - firstRow;
  if (rows == 0) return;
  p.state = &state;
  p.window = FrameWindow{pixels, pitch, cRe, cIm, firstRow, rows};
  p.grid = chooseGrid(state.width, rows, p.threads);
  if (firstRow % 2 != 0) {
    // Bands must start at computed rows; a window that does not is split in strips only.
    p.grid.bandRows = (rows + 1) & ~1u;
    p.grid.bands = 1;
  }
  // Round numbers tell this round's finished tiles from older ones; 0 is
  // what a new pool's tiles hold.
  p.round = p.round == UINT32_MAX ? 1 : p.round + 1;
  if (p.round == 1) {
    for (uint32_t t = 0; t < p.capacity; ++t) {
      p.computedIn[t].store(0, std::memory_order_relaxed);
      p.seamIn[t].store(0, std::memory_order_relaxed);
    }
  }
  p.nextWork.store(0, std::memory_order_relaxed);
  if (p.workers == nullptr) {
    drawWork(&p, 0);
  } else {
    // The workers' wake-up orders these stores before their first piece of work.
    runOnWorkers(p.workers, drawWork, &p);
  }
}

void renderFramePooled(RenderPool& p, const EngineState& state, uint8_t* pixels, uint32_t pitch, float cRe,
                       float cIm) {
  renderRowsPooled(p, state, pixels, pitch, cRe, cIm, 0, state.height);
}

void renderFrameOn(RenderPool& p, const EngineState& state, uint8_t* pixels, uint32_t pitch, float cRe, float cIm,
                   uint32_t, const RowSink* sink) {
  renderRowsPooled(p, state, pixels, pitch, cRe, cIm, 0, state.height);
  if (sink != nullptr && frameRenderable(state)) sink->rowsDone(sink->context, pixels, pitch, 0, state.height, 0, state.width);
}

uint32_t frameBandRows(uint32_t height, uint32_t firstRow, uint32_t wanted) {
  if (firstRow >= height) return 0;
  const uint64_t rows = static_cast<uint64_t>(wanted) + 1;
  return rows < height - firstRow ? static_cast<uint32_t>(rows) : height - firstRow;
}
