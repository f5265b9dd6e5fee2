#include "core/snapshot_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

uint32_t u32At(const uint8_t* b, uint32_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t u16At(const uint8_t* b, uint32_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

double f64At(const uint8_t* b, uint32_t at) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[at + i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

float f32At(const uint8_t* b, uint32_t at) {
  const uint32_t bits = u32At(b, at);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

ViewWindow sampleView() { return ViewWindow{-1.5085440874099731, 1.5085440874099731, -1.1314080953598022,
                                            1.1314080953598022, 0.0094f, 0.0094f}; }

// Heap-allocated so that a read past the record is caught by the address sanitizer.
std::unique_ptr<Gradient> gradientWithStops(uint16_t count) {
  auto g = std::make_unique<Gradient>(defaultGradient());
  g->stopCount = count;
  g->interpolation = Sinusoidal;
  g->startColor = 0x102030;
  g->endColor = 0x405060;
  for (int j = 0; j < MaxGradientStops; ++j)
    g->stops[j] = GradientStop{0x010000u * (j & 0xFF) + 0x000101u, static_cast<float>(j) / 256.0f};
  return g;
}

struct Record {
  std::vector<uint8_t> bytes;
  SnapshotLayout layout;
};

Record build(float cRe, float cIm, const ModelInfo& model, uint32_t it, const Gradient& g) {
  Record r{std::vector<uint8_t>(SnapshotMaxSize, 0xCC), {}};
  r.layout = buildSnapshotRecord(r.bytes.data(), cRe, cIm, model, it, sampleView(), g);
  return r;
}

TEST(SnapshotRecord, HoldsEveryFieldAtItsOffset) {
  const auto g = gradientWithStops(2);
  const float cRe = 0.1f, cIm = -0.17f;  // not exact in binary: widening must keep the f32 value
  const Record r = build(cRe, cIm, modelInfo(3), 32, *g);
  const uint8_t* b = r.bytes.data();

  EXPECT_EQ(std::memcmp(b, "KWV\0", 4), 0);
  EXPECT_EQ(u32At(b, 4), 3u);
  EXPECT_EQ(f64At(b, 8), static_cast<double>(cRe));
  EXPECT_EQ(f64At(b, 16), static_cast<double>(cIm));
  EXPECT_EQ(f64At(b, 24), 6.0);
  EXPECT_EQ(f64At(b, 32), 0.0);
  EXPECT_EQ(f64At(b, 40), 1.0);
  EXPECT_EQ(f64At(b, 48), 0.0);
  EXPECT_EQ(f64At(b, 56), 0.0);
  EXPECT_EQ(u32At(b, 64), 0x40800000u);
  EXPECT_EQ(u32At(b, 68), 1u);
  EXPECT_EQ(u32At(b, 72), 1u);
  EXPECT_EQ(u32At(b, 76), 32u);
  EXPECT_EQ(f64At(b, 80), -1.5085440874099731);
  EXPECT_EQ(f64At(b, 88), 1.5085440874099731);
  EXPECT_EQ(f64At(b, 96), -1.1314080953598022);
  EXPECT_EQ(f64At(b, 104), 1.1314080953598022);
  EXPECT_EQ(u32At(b, 112), 12u + 16u);
  EXPECT_EQ(u16At(b, 116), 2u);
  EXPECT_EQ(u16At(b, 118), Sinusoidal);
  EXPECT_EQ(u32At(b, 120), 0x102030u);
  EXPECT_EQ(u32At(b, 124), 0x405060u);
  EXPECT_EQ(u32At(b, 128), g->stops[0].color);
  EXPECT_EQ(f32At(b, 132), g->stops[0].position);
  EXPECT_EQ(u32At(b, 136), g->stops[1].color);
  EXPECT_EQ(f32At(b, 140), g->stops[1].position);
  EXPECT_EQ(r.layout.size, 144u);
  EXPECT_EQ(b[144], 0xCC) << "nothing is written past the record";
}

struct SizeCase {
  const char* name;
  uint16_t storedCount;
  uint16_t writtenCount;
  uint32_t size;
};

class SnapshotSize : public testing::TestWithParam<SizeCase> {};

TEST_P(SnapshotSize, CarriesTheUsedStopsOnly) {
  const SizeCase& c = GetParam();
  const auto g = gradientWithStops(c.storedCount);
  const Record r = build(0.0f, 0.0f, modelInfo(0), 255, *g);
  EXPECT_EQ(r.layout.size, c.size);
  EXPECT_EQ(u32At(r.bytes.data(), 112), c.size - 116);
  EXPECT_EQ(u16At(r.bytes.data(), 116), c.writtenCount);
  if (c.writtenCount > 0) {
    const uint32_t last = 128 + 8u * (c.writtenCount - 1);
    EXPECT_EQ(u32At(r.bytes.data(), last), g->stops[c.writtenCount - 1].color);
    EXPECT_EQ(f32At(r.bytes.data(), last + 4), g->stops[c.writtenCount - 1].position);
  }
  if (c.size < SnapshotMaxSize) {
    EXPECT_EQ(r.bytes[c.size], 0xCC);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, SnapshotSize,
    testing::Values(SizeCase{"NoStops", 0, 0, 128}, SizeCase{"OneStop", 1, 1, 136},
                    SizeCase{"FullRecord", 256, 256, 2176},
                    // A damaged record never makes the writer read past its 256 stops.
                    SizeCase{"DamagedCount", 300, 256, 2176}, SizeCase{"LargestCount", 0xFFFF, 256, 2176}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(SnapshotRecord, DescribesEachModelByItsRow) {
  struct Row {
    uint32_t model;
    double power;
    uint32_t family;
  };
  const Row rows[] = {{0, 2, 1}, {1, 3, 1}, {2, 4, 1}, {3, 6, 1}, {4, 8, 1}, {5, 4, 9}, {6, 8, 9}, {7, 3, 9}};
  const Gradient g = defaultGradient();
  for (const Row& row : rows) {
    const Record r = build(0.25f, 0.5f, modelInfo(row.model), 32, g);
    EXPECT_EQ(f64At(r.bytes.data(), 24), row.power) << "model " << row.model;
    EXPECT_EQ(u32At(r.bytes.data(), 68), row.family) << "model " << row.model;
    EXPECT_EQ(u32At(r.bytes.data(), 72), 1u) << "model " << row.model;
  }
}

TEST(SnapshotRecord, PiecesFollowEachOtherOverTheWholeFile) {
  const auto g = gradientWithStops(5);
  const Record r = build(0.0f, 0.0f, modelInfo(3), 32, *g);
  const uint32_t lengths[SnapshotPieceCount] = {4, 4, 72, 32, 4, 12 + 5 * 8};
  uint32_t at = 0;
  for (int i = 0; i < SnapshotPieceCount; ++i) {
    EXPECT_EQ(r.layout.pieces[i].offset, at) << "piece " << i;
    EXPECT_EQ(r.layout.pieces[i].length, lengths[i]) << "piece " << i;
    at += r.layout.pieces[i].length;
  }
  EXPECT_EQ(at, r.layout.size);
}

}  // namespace
