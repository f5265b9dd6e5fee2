// Tiles of a frame shared out among the pool's threads in one round: every
// tile's computed rows first, then every tile's derived rows, which read the
// computed rows of their own tile and of the first row of the tile below.
// Threads take the next piece of work from one counter, so a thread that drew
// cheap tiles takes more; a derived tile whose computed neighbours are still
// being drawn is set aside until they are, and the thread goes on.
#include "engine/render_pool.h"

#include <atomic>
#include <cstdint>
#include <new>
#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/renderer_tiles.h"
#include "engine/view.h"
#include "engine/worker_threads.h"

namespace {

// Tiles per thread and pass: enough that the last tiles, taken while the other
// threads finish theirs, are a small part of the pass.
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
  // Per tile, the number of the last round whose computed rows it finished.
  std::atomic<uint32_t>* computedIn;
  uint32_t capacity;
  // The frame being drawn, written before each round is shared out.
  FrameWindow window;
  TileGrid grid;
  uint32_t round;
  std::atomic<uint32_t> nextWork;
};

namespace {

inline void pauseBriefly() {
#if defined(__i386__) || defined(__x86_64__)
  _mm_pause();
#endif
}

bool computedNow(const RenderPool& p, uint32_t t) {
  return p.computedIn[t].load(std::memory_order_acquire) == p.round;
}

// Whether the computed rows a tile's derived rows read are drawn: its own and
// those of the tile below.
bool derivedReady(const RenderPool& p, uint32_t t) {
  const uint32_t tiles = p.grid.strips * p.grid.bands;
  return computedNow(p, t) && (t + p.grid.strips >= tiles || computedNow(p, t + p.grid.strips));
}

void drawTile(RenderPool& p, uint32_t worker, uint32_t t, TilePass pass) {
  const TileGrid& g = p.grid;
  const uint32_t strip = t % g.strips;
  const uint32_t band = t / g.strips;
  const uint32_t firstGroup = strip * g.stripGroups;
  const uint32_t groups = g.groups - firstGroup < g.stripGroups ? g.groups - firstGroup : g.stripGroups;
  const uint32_t end = p.window.firstRow + p.window.rows;
  const uint32_t rowBegin = p.window.firstRow + band * g.bandRows;
  const uint32_t rowEnd = end - rowBegin < g.bandRows ? end : rowBegin + g.bandRows;
  renderTile(p.window, *p.scratch[worker], pass, firstGroup, groups, rowBegin, rowEnd);
}

// Derived tiles a thread has taken but whose computed rows another thread is
// still drawing (it may have been preempted): the thread goes on with other
// work and comes back to them.
constexpr uint32_t MaxDeferred = 32;

struct Deferred {
  uint32_t tile[MaxDeferred];
  uint32_t count;
};

// Draws the deferred tiles that are ready; with `all`, waits for the rest.
void drawDeferred(RenderPool& p, uint32_t worker, Deferred& d, bool all) {
  while (d.count != 0) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < d.count; ++i) {
      if (derivedReady(p, d.tile[i])) {
        drawTile(p, worker, d.tile[i], TilePass::Derived);
      } else {
        d.tile[kept++] = d.tile[i];
      }
    }
    d.count = kept;
    if (!all) return;
    if (kept != 0) pauseBriefly();
  }
}

// Work 0 .. tiles - 1 are the computed rows of each tile, tiles .. 2 tiles - 1
// their derived rows.
void drawWork(void* context, uint32_t worker) {
  RenderPool& p = *static_cast<RenderPool*>(context);
  const TileGrid& g = p.grid;
  const uint32_t tiles = g.strips * g.bands;
  Deferred deferred;
  deferred.count = 0;
  for (uint32_t w = p.nextWork.fetch_add(1, std::memory_order_relaxed); w < 2 * tiles;
       w = p.nextWork.fetch_add(1, std::memory_order_relaxed)) {
    if (w < tiles) {
      drawTile(p, worker, w, TilePass::Computed);
      p.computedIn[w].store(p.round, std::memory_order_release);
      continue;
    }
    const uint32_t t = w - tiles;
    if (deferred.count != 0) drawDeferred(p, worker, deferred, false);
    if (derivedReady(p, t)) {
      drawTile(p, worker, t, TilePass::Derived);
    } else {
      if (deferred.count == MaxDeferred) drawDeferred(p, worker, deferred, true);
      deferred.tile[deferred.count++] = t;
    }
  }
  drawDeferred(p, worker, deferred, true);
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
  bool ok = p->scratch != nullptr && p->computedIn != nullptr;
  for (uint32_t t = 0; ok && t < p->capacity; ++t) p->computedIn[t].store(0, std::memory_order_relaxed);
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
  delete p;
}

uint32_t renderPoolThreads(const RenderPool& pool) { return pool.threads; }

void renderRowsPooled(RenderPool& p, uint8_t* pixels, uint32_t pitch, float cRe, float cIm, uint32_t firstRow,
                      uint32_t rows) {
  const uint32_t height = engineState.height;
  if (!frameRenderable() || firstRow >= height) return;
  if (rows > height - firstRow) rows = height - firstRow;
  if (rows == 0) return;
  p.window = FrameWindow{pixels, pitch, cRe, cIm, firstRow, rows, currentPixelToZ()};
  p.grid = chooseGrid(engineState.width, rows, p.threads);
  // Round numbers tell this round's finished tiles from older ones; 0 is
  // what a new pool's tiles hold.
  p.round = p.round == UINT32_MAX ? 1 : p.round + 1;
  if (p.round == 1) {
    for (uint32_t t = 0; t < p.capacity; ++t) p.computedIn[t].store(0, std::memory_order_relaxed);
  }
  p.nextWork.store(0, std::memory_order_relaxed);
  if (p.workers == nullptr) {
    drawWork(&p, 0);
  } else {
    // The workers' wake-up orders these stores before their first piece of work.
    runOnWorkers(p.workers, drawWork, &p);
  }
}

void renderFramePooled(RenderPool& p, uint8_t* pixels, uint32_t pitch, float cRe, float cIm) {
  renderRowsPooled(p, pixels, pitch, cRe, cIm, 0, engineState.height);
}

uint32_t frameBandRows(uint32_t height, uint32_t firstRow, uint32_t wanted) {
  if (firstRow >= height) return 0;
  const uint64_t rows = static_cast<uint64_t>(wanted) + 1;
  return rows < height - firstRow ? static_cast<uint32_t>(rows) : height - firstRow;
}
