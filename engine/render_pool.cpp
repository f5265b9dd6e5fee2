// Tiles of a frame shared out among the pool's threads in one round. A tile
// is a strip of columns over a band of rows; the thread that takes it draws
// its computed rows and then its derived rows, which read those computed rows
// only, but for the band's bottom row (the seam), which also reads the first
// row of the band below and is drawn by whichever of the two tiles' threads
// finishes second. Threads take the next tile from one counter, so a thread
// that drew cheap tiles takes more, and no thread ever waits for another.
//
// Tiles are sized by the frame's work, as the time the threads spent on the
// last frame tells it: a few tens of microseconds of one thread each, so that
// waking a thread, taking a tile and the last tiles of a frame stay small
// beside the work, and a frame with little work wakes few threads. The tiles
// never change a byte.
#include "engine/render_pool.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "engine/renderer_tiles.h"
#include "engine/view.h"
#include "engine/worker_threads.h"

namespace {

// What one tile should take a thread, in picoseconds.
constexpr uint64_t TilePicoseconds = 40 * 1000 * 1000;
// The work of a pixel before any frame was timed: about what a zoom-40 frame of
// the heavier models takes with the vector kernels.
constexpr uint64_t FirstGuessPicosecondsPerPixel = 4000;
constexpr uint64_t MostPicosecondsPerPixel = uint64_t{1} << 30;
constexpr uint32_t MinBandRows = 8;
// Strips no narrower than this (but for narrower frames): the renderer's
// batches of points stay long enough for the vector kernels.
constexpr uint32_t MinStripGroups = 64;
// The most tiles of a frame with more than one band (every tile's two round
// numbers are kept); frames with more work get larger tiles.
constexpr uint32_t MaxTiles = 8192;

struct TileGrid {
  uint32_t groups;       // of the frame's width
  uint32_t stripGroups;  // of every strip but the last
  uint32_t strips;
  uint32_t bandRows;     // even, of every band but the last
  uint32_t bands;
};

uint32_t ceilDiv(uint64_t a, uint64_t b) { return static_cast<uint32_t>((a + b - 1) / b); }

// About `wanted` tiles (1 .. MaxTiles): whole strips where the bands can be
// thin enough, narrower strips for frames of few rows, and fewer tiles than
// wanted where they would be smaller than MinBandRows by MinStripGroups.
TileGrid chooseGrid(uint32_t width, uint32_t rows, uint32_t wanted) {
  TileGrid g{};
  g.groups = ceilDiv(width, 4);
  g.strips = ceilDiv(g.groups, StripGroups);
  uint32_t bands = ceilDiv(wanted, g.strips);
  const uint32_t maxBands = rows / MinBandRows > 0 ? rows / MinBandRows : 1;
  if (bands > maxBands) bands = maxBands;
  if (static_cast<uint64_t>(bands) * g.strips < wanted) {
    const uint32_t narrowest = ceilDiv(g.groups, MinStripGroups);
    const uint32_t most = narrowest > g.strips ? narrowest : g.strips;
    const uint32_t strips = ceilDiv(wanted, bands);
    g.strips = strips < most ? strips : most;
  }
  g.stripGroups = ceilDiv(g.groups, g.strips);
  g.strips = ceilDiv(g.groups, g.stripGroups);
  g.bandRows = (ceilDiv(rows, bands) + 1) & ~1u;
  g.bands = ceilDiv(rows, g.bandRows);
  while (static_cast<uint64_t>(g.strips) * g.bands > MaxTiles && g.bands > 1) {
    g.bandRows = (g.bandRows * 2 + 1) & ~1u;
    g.bands = ceilDiv(rows, g.bandRows);
  }
  return g;
}

// Tiles of about TilePicoseconds for `pixels` at the given work per pixel.
uint32_t tilesFor(uint64_t pixels, uint64_t picosecondsPerPixel) {
  const uint64_t work = pixels * picosecondsPerPixel;
  const uint64_t tiles = (work + TilePicoseconds - 1) / TilePicoseconds;
  return tiles < 1 ? 1 : tiles > MaxTiles ? MaxTiles : static_cast<uint32_t>(tiles);
}

// One tile's place: groups firstGroup .. + groups - 1 of rows rowBegin ..
// rowEnd - 1, the last band's or one with a seam at rowEnd - 1.
struct TilePlace {
  uint32_t firstGroup, groups;
  uint32_t rowBegin, rowEnd;
  bool lastBand;
};

}  // namespace

struct RenderPool {
  uint32_t threads;
  WorkerThreads* workers;
  RenderScratch** scratch;  // one per thread
  // Per tile, the number of the last round whose computed rows it finished,
  // and of the last round whose seam below it was taken.
  std::atomic<uint32_t>* computedIn;
  std::atomic<uint32_t>* seamIn;
  // The frame being drawn, written before each round is shared out and read
  // by every tile.
  const EngineState* state;
  FrameWindow window;
  TileGrid grid;
  uint32_t round;
  const RowSink* sink;
  // One thread's work per pixel in the last frame (the caller's alone).
  uint64_t picosecondsPerPixel;
  // The counter every thread takes its tiles from, written all the time, and
  // the time the threads of a round spent drawing, written once by each: a
  // cache line of their own, whatever the alignment of the pool.
  char beforeNextWork[64];
  std::atomic<uint32_t> nextWork;
  std::atomic<uint64_t> busyNanoseconds;
  char afterNextWork[64];
};

namespace {

TilePlace placeOf(const RenderPool& p, uint32_t t) {
  const TileGrid& g = p.grid;
  // Strip by strip: a thread's next tile is mostly in the strip of its last,
  // whose x values its scratch still holds.
  const uint32_t strip = t / g.bands;
  const uint32_t band = t % g.bands;
  TilePlace place{};
  place.firstGroup = strip * g.stripGroups;
  place.groups = g.groups - place.firstGroup < g.stripGroups ? g.groups - place.firstGroup : g.stripGroups;
  const uint32_t end = p.window.firstRow + p.window.rows;
  place.rowBegin = p.window.firstRow + band * g.bandRows;
  place.rowEnd = end - place.rowBegin < g.bandRows ? end : place.rowBegin + g.bandRows;
  place.lastBand = band + 1 == g.bands;
  return place;
}

// Rows rowBegin .. rowEnd - 1 of the tile's columns are final: on to the sink.
void handOn(const RenderPool& p, const TilePlace& place, uint32_t rowBegin, uint32_t rowEnd) {
  if (p.sink == nullptr || rowEnd <= rowBegin) return;
  const uint32_t firstColumn = 4 * place.firstGroup;
  const uint32_t width = p.state->width;
  const uint32_t columns = width - firstColumn < 4 * place.groups ? width - firstColumn : 4 * place.groups;
  p.sink->rowsDone(p.sink->context, p.window.pixels, p.window.pitch, rowBegin, rowEnd - rowBegin, firstColumn,
                   columns);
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
  const TilePlace place = placeOf(p, t);
  renderTile(*p.state, p.window, *p.scratch[worker], TilePass::Derived, place.firstGroup, place.groups,
             place.rowEnd - 1, place.rowEnd);
  handOn(p, place, place.rowEnd - 1, place.rowEnd);
}

// A tile's computed rows, then its derived rows but the seam at its bottom;
// then the seams above and below it, where the tiles around them are done.
// Derived rows read rows this thread has just written, which are still in its
// cache, and so does the sink; only a seam reads a row of another thread's.
void drawWork(void* context, uint32_t worker) {
  RenderPool& p = *static_cast<RenderPool*>(context);
  const TileGrid& g = p.grid;
  const uint32_t tiles = g.strips * g.bands;
  const uint64_t start = workerClockNanoseconds();
  for (uint32_t t = p.nextWork.fetch_add(1, std::memory_order_relaxed); t < tiles;
       t = p.nextWork.fetch_add(1, std::memory_order_relaxed)) {
    const TilePlace place = placeOf(p, t);
    // The band's bottom row reads the first row of the band below: it is the
    // seam, drawn once both bands are computed.
    const uint32_t derivedEnd = place.lastBand ? place.rowEnd : place.rowEnd - 1;
    RenderScratch& scratch = *p.scratch[worker];
    renderTile(*p.state, p.window, scratch, TilePass::Computed, place.firstGroup, place.groups, place.rowBegin,
               place.rowEnd);
    renderTile(*p.state, p.window, scratch, TilePass::Derived, place.firstGroup, place.groups, place.rowBegin,
               derivedEnd);
    handOn(p, place, place.rowBegin, derivedEnd);
    if (g.bands == 1) continue;  // no seams
    p.computedIn[t].store(p.round);
    if (t % g.bands != 0) drawSeamIfReady(p, worker, t - 1);
    drawSeamIfReady(p, worker, t);
  }
  // The time from this thread's first tile to its last: its wake-up and the
  // other threads' last tiles are not work.
  const uint64_t end = workerClockNanoseconds();
  p.busyNanoseconds.fetch_add(end > start ? end - start : 0, std::memory_order_relaxed);
}

// Rows of the window on at most `threads` threads (0: all), each finished
// piece handed to the sink (null: none).
void drawWindow(RenderPool& p, const EngineState& state, const FrameWindow& window, uint32_t threads,
                const RowSink* sink) {
  p.state = &state;
  p.window = window;
  p.sink = sink;
  const uint64_t pixels = static_cast<uint64_t>(state.width) * window.rows;
  const uint64_t perPixel = p.picosecondsPerPixel != 0 ? p.picosecondsPerPixel : FirstGuessPicosecondsPerPixel;
  uint32_t participants = threads == 0 || threads > p.threads ? p.threads : threads;
  // One thread with nothing to hand on draws whole strips, as renderFrame does:
  // smaller tiles would only cost their seams.
  p.grid = chooseGrid(state.width, window.rows, participants == 1 && sink == nullptr ? 1 : tilesFor(pixels, perPixel));
  if (window.firstRow % 2 != 0) {
    // Bands must start at computed rows; a window that does not is split in strips only.
    p.grid.bandRows = (window.rows + 1) & ~1u;
    p.grid.bands = 1;
  }
  const uint32_t tiles = p.grid.strips * p.grid.bands;
  if (participants > tiles) participants = tiles;
  // Round numbers tell this round's finished tiles from older ones; 0 is
  // what a new pool's tiles hold.
  p.round = p.round == UINT32_MAX ? 1 : p.round + 1;
  if (p.round == 1) {
    for (uint32_t t = 0; t < MaxTiles; ++t) {
      p.computedIn[t].store(0, std::memory_order_relaxed);
      p.seamIn[t].store(0, std::memory_order_relaxed);
    }
  }
  p.nextWork.store(0, std::memory_order_relaxed);
  p.busyNanoseconds.store(0, std::memory_order_relaxed);
  if (p.workers == nullptr || participants <= 1) {
    drawWork(&p, 0);
  } else {
    // The workers' wake-up orders these stores before their first piece of work.
    runOnFirstWorkers(p.workers, participants - 1, drawWork, &p);
  }
  // The round's end ordered every thread's time before this load.
  const uint64_t measured = p.busyNanoseconds.load(std::memory_order_relaxed) * 1000 / pixels;
  p.picosecondsPerPixel = measured < 1 ? 1 : measured > MostPicosecondsPerPixel ? MostPicosecondsPerPixel : measured;
}

}  // namespace

RenderPool* createRenderPool(uint32_t threads) {
  if (threads == 0) threads = 1;
  RenderPool* p = new (std::nothrow) RenderPool{};
  if (p == nullptr) return nullptr;
  p->threads = threads;
  p->scratch = new (std::nothrow) RenderScratch*[threads]();
  p->computedIn = new (std::nothrow) std::atomic<uint32_t>[MaxTiles];
  p->seamIn = new (std::nothrow) std::atomic<uint32_t>[MaxTiles];
  bool ok = p->scratch != nullptr && p->computedIn != nullptr && p->seamIn != nullptr;
  for (uint32_t t = 0; ok && t < MaxTiles; ++t) {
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
  drawWindow(p, state, FrameWindow{pixels, pitch, cRe, cIm, firstRow, rows}, 0, nullptr);
}

void renderFramePooled(RenderPool& p, const EngineState& state, uint8_t* pixels, uint32_t pitch, float cRe,
                       float cIm) {
  renderRowsPooled(p, state, pixels, pitch, cRe, cIm, 0, state.height);
}

void renderFrameOn(RenderPool& p, const EngineState& state, uint8_t* pixels, uint32_t pitch, float cRe, float cIm,
                   uint32_t threads, const RowSink* sink) {
  if (!frameRenderable(state)) return;
  drawWindow(p, state, FrameWindow{pixels, pitch, cRe, cIm, 0, state.height}, threads, sink);
}

uint32_t frameBandRows(uint32_t height, uint32_t firstRow, uint32_t wanted) {
  if (firstRow >= height) return 0;
  const uint64_t rows = static_cast<uint64_t>(wanted) + 1;
  return rows < height - firstRow ? static_cast<uint32_t>(rows) : height - firstRow;
}
