// The renderer's scheme, seen through fake kernels whose counts are chosen per
// pixel: groups of four, the copy rule of derived rows, the final row, the
// number of kernel calls, and the bytes it may touch.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "engine/kernels.h"
#include "engine/lane_batch.h"
#include "engine/renderer.h"
#include "tests/support/reference_renderer.h"
#include "engine/view.h"
#include "core/saver_settings.h"
#include "tests/support/settings_engine.h"
#include "tests/engine/frame_helpers.h"

namespace {

constexpr float FinalY = 1000.0f;  // yMax of the fake view, off the grid of rows
constexpr uint16_t Unused = 0xEE;  // the count of a pixel that must not be computed

// What the fake kernels answer, and what they saw.
struct FakeWorld {
  uint16_t (*rule)(float x, float y);
  std::map<float, std::vector<uint16_t>> rows;  // counts by y, one per column (x is the column)
  uint16_t constant;
  bool pixelIsZ;
  float cRe, cIm;
  uint16_t limit;
  long pairCalls;
  long points;
  std::vector<float> xs, ys;  // every point counted
};
FakeWorld world;

uint16_t ruleFromRows(float x, float y) {
  const auto row = world.rows.find(y);
  const size_t column = static_cast<size_t>(x);
  if (row == world.rows.end() || column >= row->second.size() || x != static_cast<float>(column)) return Unused;
  return row->second[column];
}

uint16_t ruleConstant(float, float) { return world.constant; }

// A count that varies from point to point, so many groups are computed.
uint16_t ruleScattered(float x, float y) {
  uint32_t bx;
  uint32_t by;
  std::memcpy(&bx, &x, 4);
  std::memcpy(&by, &y, 4);
  return static_cast<uint16_t>((bx * 2654435761u ^ by * 40503u) >> 29) % 3 + 1;
}

uint16_t countPoint(float zRe, float zIm, float cRe, float cIm, uint16_t limit) {
  const float x = world.pixelIsZ ? zRe : cRe;
  const float y = world.pixelIsZ ? zIm : cIm;
  const float otherRe = world.pixelIsZ ? cRe : zRe;
  const float otherIm = world.pixelIsZ ? cIm : zIm;
  EXPECT_EQ(otherRe, world.cRe);
  EXPECT_EQ(otherIm, world.cIm);
  EXPECT_EQ(limit, world.limit);
  ++world.points;
  world.xs.push_back(x);
  world.ys.push_back(y);
  return world.rule(x, y);
}

uint32_t fakePair(const OrbitSeed* s, uint16_t limit) {
  ++world.pairCalls;
  EXPECT_EQ(world.pixelIsZ ? s->zIm[0] : s->cIm[0], world.pixelIsZ ? s->zIm[1] : s->cIm[1]);
  const uint32_t a = countPoint(s->zRe[0], s->zIm[0], s->cRe[0], s->cIm[0], limit);
  const uint32_t b = countPoint(s->zRe[1], s->zIm[1], s->cRe[1], s->cIm[1], limit);
  return a | b << 16;
}

uint16_t fakeScalar(const OrbitSeed* s, int lane, uint16_t limit) {
  return countPoint(s->zRe[lane], s->zIm[lane], s->cRe[lane], s->cIm[lane], limit);
}

void fakeLanes(const LaneBatch& b, uint16_t limit) {
  for (uint32_t i = 0; i < b.n; ++i) b.counts[i] = countPoint(b.zRe[i], b.zIm[i], b.cRe[i], b.cIm[i], limit);
}

enum class Path { Sequential, Pair, Scalar, Lanes };
const Path allPaths[] = {Path::Sequential, Path::Pair, Path::Scalar, Path::Lanes};

const char* nameOf(Path p) {
  switch (p) {
    case Path::Sequential: return "sequential";
    case Path::Pair: return "pair";
    case Path::Scalar: return "scalar";
    case Path::Lanes: return "lanes";
  }
  return "";
}

// The state the cases draw: a fake view, or a real one from the settings.
EngineState testEngine{};

// A view where column k lies at x = k and row r at y = r.
void useFakeView(uint32_t width, uint32_t height) {
  testEngine = EngineState{};
  testEngine.width = width;
  testEngine.height = height;
  testEngine.view = ViewWindow{0.0, static_cast<double>(width), 0.0, FinalY, 1.0f, 1.0f};
  testEngine.model = 0;
}

void render(Path path, uint8_t* pixels, uint32_t pitch, float cRe, float cIm) {
  world.cRe = cRe;
  world.cIm = cIm;
  world.limit = static_cast<uint16_t>(settings.it);
  world.pairCalls = 0;
  world.points = 0;
  world.xs.clear();
  world.ys.clear();
  // The kernels are injected as values; the flag tries both seed layouts.
  EngineState e = testEngine;
  e.limit = settings.it;
  e.pixelToZ = world.pixelIsZ ? 1 : 0;
  e.kernels = KernelSet{path == Path::Lanes ? fakeLanes : nullptr, path == Path::Scalar ? fakeScalar : nullptr,
                        fakePair};
  if (path == Path::Sequential) {
    renderFrameSequential(e, pixels, pitch, cRe, cIm, fakePair);
  } else {
    renderFrame(e, pixels, pitch, cRe, cIm);
  }
}

class RendererTest : public testing::Test {
 protected:
  void SetUp() override {
    settings = SaverSettings{};
    world = FakeWorld{};
    world.rule = ruleFromRows;
  }
  void TearDown() override {
    settings = SaverSettings{};
    testEngine = EngineState{};
  }
};

struct PatternCase {
  const char* name;
  uint32_t width, height;
  std::vector<std::pair<float, std::vector<uint16_t>>> counts;  // by y
  std::vector<std::vector<uint8_t>> frame;                      // expected rows
  long pairCalls;
};

const std::vector<PatternCase>& patternCases() {
  static const std::vector<PatternCase> cases = {
      {"groups, copies and the final row",
       8,
       6,
       {
           {0.0f, {5, 9, 5, 9, 1, 3, 2, 4}},
           {1.0f, {8, 8, 8, 8, 8, 8, 8, 8}},
           {2.0f, {5, 7, 5, 7, 1, 3, 2, 0x104}},
           {3.0f, {2, 2, 2, 3, 9, 9, 9, 9}},
           {4.0f, {5, 5, 5, 5, 1, 3, 2, 5}},
           {5.0f, {Unused, Unused, Unused, Unused, Unused, Unused, Unused, Unused}},
           {FinalY, {0x104, 0, 4, 1, 6, 6, 7, 7}},
       },
       {
           // Equal first and third pixels fill the group; unequal ones compute the rest.
           {5, 5, 5, 5, 1, 3, 2, 4},
           // Rows 0 and 2 agree in both words: copied, though the bytes differ from each other.
           {5, 5, 5, 5, 1, 3, 2, 4},
           // 0x104 stores as 4.
           {5, 5, 5, 5, 1, 3, 2, 4},
           // Group 1 of rows 2 and 4 differs in one byte: computed at row 3's own y.
           {5, 5, 5, 5, 9, 9, 9, 9},
           {5, 5, 5, 5, 1, 3, 2, 5},
           // The final row lies at yMax; 0x104 and 4 are different counts.
           {4, 0, 4, 1, 6, 6, 7, 7},
       },
       14},
      {"two rows: the second at yMax",
       8,
       2,
       {
           {0.0f, {1, 1, 1, 1, 2, 2, 3, 3}},
           {1.0f, {Unused, Unused, Unused, Unused, Unused, Unused, Unused, Unused}},
           {FinalY, {4, 4, 4, 4, 5, 6, 5, 6}},
       },
       {{1, 1, 1, 1, 2, 2, 3, 3}, {4, 4, 4, 4, 5, 5, 5, 5}},
       5},
      {"odd height: the bottom row is a computed row on the grid",
       4,
       5,
       {
           {0.0f, {1, 2, 3, 4}},
           {1.0f, {7, 7, 7, 7}},
           {2.0f, {1, 2, 3, 4}},
           {3.0f, {7, 7, 7, 7}},
           {4.0f, {1, 2, 3, 5}},
           {FinalY, {Unused, Unused, Unused, Unused}},
       },
       {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {7, 7, 7, 7}, {1, 2, 3, 5}},
       7},
      {"one row, ragged width",
       5,
       1,
       {
           {0.0f, {3, 0, 3, 0, 1, 2, 8, 9}},
           {FinalY, {Unused, Unused, Unused, Unused, Unused, Unused, Unused, Unused}},
       },
       {{3, 3, 3, 3, 1, 2, 8, 9}},
       3},
      {"eight groups: the passes over four groups at a time",
       32,
       3,
       {
           {0.0f, {5, 9, 5, 9, 0x104, 1, 4, 2, 7, 3, 8, 6, 2, 0, 2, 0, 1, 1, 1, 1, 3, 3, 3, 3, 6, 0, 6, 0, 9, 9, 9, 9}},
           {1.0f, {Unused, Unused, Unused, Unused, 4, 4, 0x104, 6, Unused, Unused, Unused, Unused, 8, 8, 8, 8,
                   1, 5, 2, 5, 0, 0, 0, 0, 7, 1, 7, 1, Unused, Unused, Unused, Unused}},
           {2.0f, {5, 1, 5, 1, 0x204, 3, 4, 3, 7, 3, 8, 6, 1, 1, 1, 1, 2, 2, 2, 2, 3, 8, 0x103, 8, 6, 0, 7, 0,
                   0x109, 9, 9, 9}},
           {FinalY, std::vector<uint16_t>(32, Unused)},
       },
       {
           // Counts that differ only above their low byte still take the second pass.
           {5, 5, 5, 5, 4, 1, 4, 2, 7, 3, 8, 6, 2, 2, 2, 2, 1, 1, 1, 1, 3, 3, 3, 3, 6, 6, 6, 6, 9, 9, 9, 9},
           // Five groups differ above and below and are computed; the others, the last one
           // from different counts but the same bytes, are copied.
           {5, 5, 5, 5, 4, 4, 4, 6, 7, 3, 8, 6, 8, 8, 8, 8, 1, 5, 2, 5, 0, 0, 0, 0, 7, 7, 7, 7, 9, 9, 9, 9},
           {5, 5, 5, 5, 4, 3, 4, 3, 7, 3, 8, 6, 1, 1, 1, 1, 2, 2, 2, 2, 3, 8, 3, 8, 6, 0, 7, 0, 9, 9, 9, 9},
       },
       30},
      {"three rows",
       4,
       3,
       {
           {0.0f, {6, 6, 6, 6}},
           {1.0f, {9, 8, 9, 8}},
           {2.0f, {6, 1, 6, 1}},
       },
       {{6, 6, 6, 6}, {6, 6, 6, 6}, {6, 6, 6, 6}},
       2},
  };
  return cases;
}

TEST_F(RendererTest, PatternsOnEveryPath) {
  for (const PatternCase& c : patternCases()) {
    for (Path path : allPaths) {
      for (bool pixelIsZ : {true, false}) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << nameOf(path) << (pixelIsZ ? ", pixel is z" : ", pixel is c"));
        world.rows.clear();
        for (const auto& row : c.counts) world.rows[row.first] = row.second;
        world.pixelIsZ = pixelIsZ;
        useFakeView(c.width, c.height);
        const uint32_t pitch = pitchFor(c.width);
        std::vector<uint8_t> pixels(pitch * c.height, 0xAA);
        render(path, pixels.data(), pitch, 0.25f, -0.5f);

        std::vector<uint8_t> expected;
        for (const auto& row : c.frame) expected.insert(expected.end(), row.begin(), row.end());
        EXPECT_TRUE(sameFrame(expected, pixels, pitch));
        EXPECT_EQ(world.points, 2 * c.pairCalls);
        if (path == Path::Sequential || path == Path::Pair) {
        EXPECT_EQ(world.pairCalls, c.pairCalls);
      }
      }
    }
  }
}

struct UniformCase {
  uint32_t width, height;
  long pairCalls;  // one per group of each computed row, none in derived rows
};

TEST_F(RendererTest, UniformFrameCostsOneCallPerGroupOfComputedRows) {
  const UniformCase cases[] = {
      {4, 2, 2}, {1, 1, 1}, {5, 1, 2}, {8, 3, 4}, {17, 9, 25}, {320, 240, 80 * 121}, {2053, 4, 514 * 3},
  };
  world.rule = ruleConstant;
  world.constant = 0x307;  // the stored byte is 7
  for (const UniformCase& c : cases) {
    for (Path path : allPaths) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << nameOf(path));
      world.pixelIsZ = true;
      useFakeView(c.width, c.height);
      const uint32_t pitch = pitchFor(c.width);
      std::vector<uint8_t> pixels(pitch * c.height, 0);
      render(path, pixels.data(), pitch, 0.1f, 0.15f);
      EXPECT_EQ(world.points, 2 * c.pairCalls);
      if (path == Path::Sequential || path == Path::Pair) {
        EXPECT_EQ(world.pairCalls, c.pairCalls);
      }
      EXPECT_TRUE(sameFrame(std::vector<uint8_t>(pixels.size(), 7), pixels, pitch));
    }
  }
}

// Every coordinate the kernels see is xMin + k·dx or yMin + r·dy formed in
// double and rounded to f32, or one of the fixed yMin and yMax.
TEST_F(RendererTest, CoordinatesOfARealView) {
  struct Size {
    uint32_t width, height;
  };
  const Size sizes[] = {{320, 240}, {320, 200}, {70, 50}};
  world.rule = ruleScattered;
  for (const Size& size : sizes) {
    for (Path path : allPaths) {
      SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << ", " << nameOf(path));
      settings.zoom = 40;
      testEngine = setUpFromSettings(size.width, size.height);
      world.pixelIsZ = true;
      const ViewWindow v = testEngine.view;
      std::map<float, uint32_t> columnOf;
      for (uint32_t k = 0; k < pitchFor(size.width); ++k) {
        columnOf[static_cast<float>(v.xMin + static_cast<double>(k) * v.dx)] = k;
      }
      std::set<float> rowYs{static_cast<float>(v.yMin), static_cast<float>(v.yMax)};
      for (uint32_t r = 1; r + 1 < size.height; ++r) rowYs.insert(static_cast<float>(v.yMin + r * static_cast<double>(v.dy)));
      const float offGridBottom = static_cast<float>(v.yMin + (size.height - 1) * static_cast<double>(v.dy));

      const uint32_t pitch = pitchFor(size.width);
      std::vector<uint8_t> pixels(pitch * size.height);
      render(path, pixels.data(), pitch, 0.1f, 0.15f);

      std::set<float> seenYs;
      for (size_t i = 0; i < world.xs.size(); ++i) {
        ASSERT_EQ(columnOf.count(world.xs[i]), 1u) << "x " << world.xs[i];
        ASSERT_EQ(rowYs.count(world.ys[i]), 1u) << "y " << world.ys[i];
        ASSERT_NE(world.ys[i], offGridBottom);
        seenYs.insert(world.ys[i]);
      }
      // Every computed row was seen, derived rows where they differed.
      EXPECT_EQ(seenYs.count(static_cast<float>(v.yMin)), 1u);
      EXPECT_EQ(seenYs.count(static_cast<float>(v.yMax)), 1u);
      EXPECT_GT(seenYs.size(), size.height / 2 + 1);
      // Pairs: the left pixel in lane 0, the pixel two columns right in lane 1.
      if (path == Path::Pair) {
        for (size_t i = 0; i + 1 < world.xs.size(); i += 2) {
          const uint32_t left = columnOf[world.xs[i]];
          EXPECT_EQ(columnOf[world.xs[i + 1]], left + 2);
          EXPECT_LT(left % 4, 2u);
        }
      }
    }
  }
}

struct GuardCase {
  uint32_t width, height, extraPitch;
};

// Nothing is written before row 0, after row H - 1, or between column
// 4·ceil(W/4) and the pitch; W or H of 0 writes nothing at all.
TEST_F(RendererTest, WritesOnlyInsideTheFrame) {
  const GuardCase cases[] = {
      {0, 4, 0}, {4, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 4}, {3, 5, 0}, {5, 7, 8},
      {4, 2, 0}, {17, 9, 4}, {6, 3, 0}, {2053, 3, 4}, {320, 240, 0},
  };
  constexpr size_t Guard = 64;
  constexpr uint8_t Mark = 0xC3;
  for (const GuardCase& c : cases) {
    for (bool capable : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pitch +" << c.extraPitch
                                      << (capable ? ", lanes" : ", scalar"));
      settings.zoom = 0;
      settings.model = 3;
      const EngineState e = setUpFromSettings(c.width, c.height, ViewShape::Classic,
                                              capable ? KernelPath::SinglePrecision : KernelPath::Scalar);
      const uint32_t written = pitchFor(c.width);
      const uint32_t pitch = written + c.extraPitch;
      // Exactly the frame plus the guards, so a sanitizer sees any overrun too.
      std::vector<uint8_t> memory(Guard + static_cast<size_t>(pitch) * c.height + Guard, Mark);
      renderFrame(e, memory.data() + Guard, pitch, 0.1f, 0.15f);

      size_t touched = 0;
      for (size_t i = 0; i < memory.size(); ++i) {
        const bool inFrame = i >= Guard && i < memory.size() - Guard && pitch != 0 &&
                            (i - Guard) % pitch < written;
        if (!inFrame) {
          ASSERT_EQ(memory[i], Mark) << "byte " << i;
        } else {
          touched += memory[i] != Mark;
        }
      }
      if (c.width == 0 || c.height == 0) {
        EXPECT_EQ(touched, 0u);
      } else {
        EXPECT_GT(touched, 0u);
      }
    }
  }
}

TEST_F(RendererTest, LimitIsTheSettingsLow16Bits) {
  const uint32_t limits[] = {32, 255, 0, 0x10005};
  world.rule = ruleConstant;
  world.constant = 3;
  world.pixelIsZ = true;
  for (uint32_t it : limits) {
    for (Path path : allPaths) {
      settings.it = it;
      useFakeView(8, 4);
      std::vector<uint8_t> pixels(8 * 4);
      render(path, pixels.data(), 8, 0.0f, 0.0f);  // the fakes check the limit they get
      EXPECT_EQ(world.limit, static_cast<uint16_t>(it));
      EXPECT_GT(world.points, 0);
    }
  }
}

}  // namespace
