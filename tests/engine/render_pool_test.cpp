// Frames shared among threads against the one-thread renderer, byte for byte:
// random sizes, models, limits and kernel paths for several thread counts,
// frames assembled from bands of rows, frames on some of the pool's threads
// with their pieces handed on as they are finished, and the workers a round
// wakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/model_info.h"
#include "engine/render_pool.h"
#include "engine/renderer.h"
#include "engine/view.h"
#include "engine/worker_threads.h"
#include "core/saver_settings.h"
#include "tests/support/settings_engine.h"
#include "tests/engine/frame_helpers.h"

namespace {

enum class TestPath { Lanes, Scalar, PairOnly };

struct RandomFrame {
  uint32_t width, height, model, it, zoom;
  TestPath path;
  float cRe, cIm;
};

RandomFrame drawFrame(std::mt19937& random) {
  auto pick = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(random); };
  RandomFrame f{};
  // Mostly small frames, some wider than one strip or taller than many bands.
  const uint32_t shape = pick(0, 9);
  f.width = shape < 2 ? pick(1, 8) : shape < 8 ? pick(1, 300) : pick(1000, 2100);
  f.height = shape < 2 ? pick(1, 5) : shape < 8 ? pick(1, 200) : pick(1, 40);
  f.model = pick(0, ModelCount - 1);
  const uint32_t limits[] = {1, 2, 5, 32, 64, 255};
  f.it = limits[pick(0, 5)];
  f.zoom = pick(0, 120);
  f.path = static_cast<TestPath>(pick(0, 2));
  f.cRe = std::uniform_real_distribution<float>(-0.3f, 0.3f)(random);
  f.cIm = std::uniform_real_distribution<float>(-0.3f, 0.3f)(random);
  return f;
}

EngineState setUp(const RandomFrame& f) {
  settings = SaverSettings{};
  settings.model = f.model;
  settings.it = f.it;
  settings.zoom = f.zoom;
  EngineState e = setUpFromSettings(f.width, f.height, ViewShape::Classic,
                                    f.path == TestPath::Scalar ? KernelPath::Scalar : KernelPath::SinglePrecision);
  if (f.path == TestPath::PairOnly) e.kernels.lanes = nullptr;
  return e;
}

std::vector<uint8_t> singleThreadFrame(const EngineState& e, const RandomFrame& f) {
  const uint32_t pitch = pitchFor(f.width);
  std::vector<uint8_t> frame(static_cast<size_t>(pitch) * f.height, 0x5A);
  renderFrame(e, frame.data(), pitch, f.cRe, f.cIm);
  return frame;
}

std::string describe(const RandomFrame& f) {
  std::ostringstream s;
  s << f.width << "x" << f.height << " model " << f.model << " it " << f.it << " zoom " << f.zoom << " path "
    << int(f.path) << " c " << f.cRe << "," << f.cIm;
  return s.str();
}

uint32_t cores() {
  const uint32_t n = std::thread::hardware_concurrency();
  return n == 0 ? 4 : n;
}

class RenderPoolTest : public testing::Test {
 protected:
  void TearDown() override {
    settings = SaverSettings{};
  }
};

TEST_F(RenderPoolTest, RandomFramesEqualTheOneThreadFrame) {
  std::mt19937 random(20261224);
  for (uint32_t threads : {1u, 2u, 3u, 7u, cores()}) {
    RenderPool* pool = createRenderPool(threads);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(renderPoolThreads(*pool), threads);
    for (int n = 0; n < 60; ++n) {
      const RandomFrame f = drawFrame(random);
      const EngineState e = setUp(f);
      const std::vector<uint8_t> expected = singleThreadFrame(e, f);
      const uint32_t pitch = pitchFor(f.width);
      std::vector<uint8_t> actual(expected.size(), 0xA5);
      renderFramePooled(*pool, e, actual.data(), pitch, f.cRe, f.cIm);
      ASSERT_TRUE(sameFrame(expected, actual, pitch)) << threads << " threads, " << describe(f);
    }
    destroyRenderPool(pool);
  }
}

// A pool reused across frames of other sizes and c keeps no state of the last.
TEST_F(RenderPoolTest, ReusedPoolFollowsEveryFrame) {
  RenderPool* pool = createRenderPool(5);
  ASSERT_NE(pool, nullptr);
  const RandomFrame frames[] = {
      {640, 480, 3, 255, 40, TestPath::Lanes, 0.1f, 0.15f},
      {33, 7, 5, 32, 40, TestPath::Lanes, -0.2f, 0.05f},
      {640, 480, 3, 255, 40, TestPath::Lanes, -0.1f, 0.15f},
      {1027, 2, 7, 64, 10, TestPath::Scalar, 0.12f, -0.1f},
      {4, 1, 0, 5, 40, TestPath::PairOnly, 0.0f, 0.0f},
  };
  for (const RandomFrame& f : frames) {
    const EngineState e = setUp(f);
    const std::vector<uint8_t> expected = singleThreadFrame(e, f);
    std::vector<uint8_t> actual(expected.size(), 0xA5);
    renderFramePooled(*pool, e, actual.data(), pitchFor(f.width), f.cRe, f.cIm);
    EXPECT_TRUE(sameFrame(expected, actual, pitchFor(f.width))) << describe(f);
  }
  destroyRenderPool(pool);
}

// A frame drawn a band of rows at a time into a small buffer, as the picture
// tool streams large frames, is the whole frame.
TEST_F(RenderPoolTest, BandsOfRowsMakeTheWholeFrame) {
  RenderPool* pool = createRenderPool(3);
  ASSERT_NE(pool, nullptr);
  const RandomFrame frames[] = {
      {300, 101, 3, 255, 40, TestPath::Lanes, 0.1f, 0.15f},
      {300, 100, 6, 64, 30, TestPath::Lanes, -0.05f, 0.2f},
      {77, 9, 1, 32, 40, TestPath::Scalar, 0.1f, 0.1f},
      {1100, 2, 4, 32, 40, TestPath::Lanes, 0.1f, 0.15f},
      {20, 1, 2, 32, 40, TestPath::Lanes, 0.1f, 0.15f},
  };
  for (const RandomFrame& f : frames) {
    for (uint32_t band : {2u, 4u, 16u, 64u}) {
      const EngineState e = setUp(f);
      const std::vector<uint8_t> expected = singleThreadFrame(e, f);
      const uint32_t pitch = pitchFor(f.width);
      std::vector<uint8_t> assembled(expected.size(), 0xA5);
      std::vector<uint8_t> window(static_cast<size_t>(pitch) * (band + 1) + 64, 0x33);
      for (uint32_t first = 0; first < f.height; first += band) {
        const uint32_t rows = frameBandRows(f.height, first, band);
        ASSERT_LE(rows, band + 1);
        renderRowsPooled(*pool, e, window.data(), pitch, f.cRe, f.cIm, first, rows);
        const uint32_t keep = f.height - first < band ? f.height - first : band;
        std::copy(window.begin(), window.begin() + static_cast<ptrdiff_t>(keep) * pitch,
                  assembled.begin() + static_cast<ptrdiff_t>(first) * pitch);
      }
      EXPECT_TRUE(sameFrame(expected, assembled, pitch)) << describe(f) << " bands of " << band;
      // Nothing past the rows of the window is written.
      for (size_t i = static_cast<size_t>(pitch) * (band + 1); i < window.size(); ++i) ASSERT_EQ(window[i], 0x33);
    }
  }
  destroyRenderPool(pool);
}

// What a sink was handed: each pixel's count, checked against the one-thread
// frame at the moment it came, and the threads that handed it on.
struct SeenPieces {
  std::mutex lock;
  const uint8_t* frame = nullptr;
  uint32_t pitch = 0, width = 0, height = 0;
  const std::vector<uint8_t>* expected = nullptr;
  std::vector<uint8_t> seen;  // per pixel of width x height
  std::set<std::thread::id> threads;
  std::string fault;  // the first one
};

void recordPiece(void* context, const uint8_t* pixels, uint32_t pitch, uint32_t firstRow, uint32_t rows,
                 uint32_t firstColumn, uint32_t columns) {
  SeenPieces& s = *static_cast<SeenPieces*>(context);
  std::lock_guard<std::mutex> hold(s.lock);
  s.threads.insert(std::this_thread::get_id());
  std::ostringstream piece;
  piece << "piece rows " << firstRow << "+" << rows << " columns " << firstColumn << "+" << columns;
  if (pixels != s.frame || pitch != s.pitch) {
    if (s.fault.empty()) s.fault = piece.str() + ": not the frame's pixels or pitch";
    return;
  }
  if (rows == 0 || columns == 0 || firstRow >= s.height || rows > s.height - firstRow || firstColumn >= s.width ||
      columns > s.width - firstColumn) {
    if (s.fault.empty()) s.fault = piece.str() + ": outside the frame";
    return;
  }
  for (uint32_t r = firstRow; r < firstRow + rows; ++r) {
    for (uint32_t k = firstColumn; k < firstColumn + columns; ++k) {
      ++s.seen[static_cast<size_t>(r) * s.width + k];
      const size_t at = static_cast<size_t>(r) * pitch + k;
      if (pixels[at] != (*s.expected)[at] && s.fault.empty()) {
        std::ostringstream f;
        f << piece.str() << ": row " << r << " column " << k << " handed on as " << int(pixels[at])
          << " before it was final (" << int((*s.expected)[at]) << ")";
        s.fault = f.str();
      }
    }
  }
}

// Every pixel once, as final as the one-thread frame, from at most `threads`
// threads, and the frame's bytes those of renderFrame.
testing::AssertionResult drawnOnceEach(RenderPool& pool, const RandomFrame& f, uint32_t threads, uint32_t most) {
  const EngineState e = setUp(f);
  const std::vector<uint8_t> expected = singleThreadFrame(e, f);
  const uint32_t pitch = pitchFor(f.width);
  std::vector<uint8_t> actual(expected.size(), 0xA5);
  SeenPieces seen;
  seen.frame = actual.data();
  seen.pitch = pitch;
  seen.width = f.width;
  seen.height = f.height;
  seen.expected = &expected;
  seen.seen.assign(static_cast<size_t>(f.width) * f.height, 0);
  const RowSink sink{recordPiece, &seen};
  renderFrameOn(pool, e, actual.data(), pitch, f.cRe, f.cIm, threads, &sink);
  if (!seen.fault.empty()) return testing::AssertionFailure() << seen.fault;
  const auto odd = std::find_if(seen.seen.begin(), seen.seen.end(), [](uint8_t n) { return n != 1; });
  if (odd != seen.seen.end()) {
    const size_t i = static_cast<size_t>(odd - seen.seen.begin());
    return testing::AssertionFailure() << "row " << i / f.width << " column " << i % f.width << " handed on "
                                       << int(*odd) << " times";
  }
  if (seen.threads.size() > most) {
    return testing::AssertionFailure() << seen.threads.size() << " threads handed pieces on, at most " << most
                                       << " take part";
  }
  return sameFrame(expected, actual, pitch);
}

// Sizes around the groups of four, the strips of 1024 columns and the bands,
// tiny and odd ones among them, and frames with enough work for many tiles.
const RandomFrame sinkFrames[] = {
    {1, 1, 0, 32, 40, TestPath::Lanes, 0.1f, 0.15f},
    {1, 2, 3, 255, 40, TestPath::Lanes, 0.1f, 0.15f},
    {3, 1, 7, 255, 40, TestPath::Scalar, -0.2f, 0.1f},
    {5, 3, 2, 64, 40, TestPath::PairOnly, 0.05f, -0.1f},
    {7, 9, 5, 255, 40, TestPath::Lanes, 0.1f, 0.15f},
    {17, 16, 1, 5, 40, TestPath::Lanes, 0.2f, 0.0f},
    {64, 48, 4, 255, 0, TestPath::Lanes, -0.1f, 0.2f},
    {255, 17, 6, 255, 40, TestPath::Scalar, 0.1f, 0.15f},
    {1025, 33, 3, 255, 40, TestPath::Lanes, 0.1f, 0.15f},
    {333, 201, 7, 255, 40, TestPath::PairOnly, 0.12f, -0.1f},
    {2049, 3, 0, 255, 120, TestPath::Lanes, 0.0f, 0.0f},
    {1030, 601, 7, 255, 40, TestPath::Lanes, 0.1f, 0.15f},
    {1500, 400, 3, 255, 10, TestPath::Lanes, -0.15f, 0.2f},
    {640, 481, 5, 255, 60, TestPath::Scalar, 0.1f, 0.15f},
};

TEST_F(RenderPoolTest, PiecesAreHandedOnOnceEachWhenFinal) {
  RenderPool* pool = createRenderPool(8);
  ASSERT_NE(pool, nullptr);
  for (uint32_t threads : {1u, 2u, 3u, 8u}) {
    for (const RandomFrame& f : sinkFrames) {
      // Twice: the second frame's tiles are sized by the first one's time.
      for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(drawnOnceEach(*pool, f, threads, threads)) << threads << " threads, " << describe(f);
      }
    }
  }
  destroyRenderPool(pool);
}

// 0, or more threads than the pool has, take all of them; a pool of one draws
// on the caller.
TEST_F(RenderPoolTest, ThreadCountsBeyondThePoolTakeAllOfIt) {
  for (uint32_t poolThreads : {1u, 3u}) {
    RenderPool* pool = createRenderPool(poolThreads);
    ASSERT_NE(pool, nullptr);
    for (uint32_t threads : {0u, poolThreads + 1, 64u}) {
      for (const RandomFrame& f : {sinkFrames[4], sinkFrames[11]}) {
        EXPECT_TRUE(drawnOnceEach(*pool, f, threads, poolThreads)) << poolThreads << " in the pool, asked for "
                                                                   << threads << ", " << describe(f);
      }
    }
    // Without a sink the frame is the same.
    const RandomFrame& f = sinkFrames[12];
    const EngineState e = setUp(f);
    const std::vector<uint8_t> expected = singleThreadFrame(e, f);
    std::vector<uint8_t> actual(expected.size(), 0xA5);
    renderFrameOn(*pool, e, actual.data(), pitchFor(f.width), f.cRe, f.cIm, 2, nullptr);
    EXPECT_TRUE(sameFrame(expected, actual, pitchFor(f.width)));
    destroyRenderPool(pool);
  }
}

// A round on some of the workers calls the job once on the caller and once on
// each of those workers, and on no other.
struct Calls {
  std::atomic<uint32_t> count[9];
};

void countCall(void* context, uint32_t worker) { static_cast<Calls*>(context)->count[worker].fetch_add(1); }

TEST(WorkerThreads, ARoundRunsOnItsParticipantsAlone) {
  WorkerThreads* workers = startWorkerThreads(8);
  ASSERT_NE(workers, nullptr);
  for (uint32_t round = 0; round < 40; ++round) {
    const uint32_t participants = round % 11;  // 0 .. 10: more than there are too
    Calls calls{};
    if (round % 5 == 4) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // workers asleep by then
    if (participants == 8 && round % 2 == 0) {
      runOnWorkers(workers, countCall, &calls);
    } else {
      runOnFirstWorkers(workers, participants, countCall, &calls);
    }
    for (uint32_t k = 0; k <= 8; ++k) {
      ASSERT_EQ(calls.count[k].load(), k <= participants ? 1u : 0u) << "worker " << k << ", " << participants
                                                                    << " taking part";
    }
  }
  stopWorkerThreads(workers);
}

}  // namespace
