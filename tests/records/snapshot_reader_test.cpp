#include "core/snapshot_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/model_info.h"
#include "core/snapshot_record.h"

namespace {

ViewWindow sampleView() { return ViewWindow{-1.5085440874099731, 1.5085440874099731, -1.1314080953598022,
                                            1.1314080953598022, 0.0094f, 0.0094f}; }

// Every one of the 256 slots holds a distinct stop, so a slot past the count
// that leaks into the contents shows.
std::unique_ptr<Gradient> gradientWithStops(uint16_t count) {
  auto g = std::make_unique<Gradient>(defaultGradient());
  g->stopCount = count;
  g->interpolation = Sinusoidal;
  g->startColor = 0x102030;
  g->endColor = 0xFF405060;  // byte 3 is kept as stored
  for (int j = 0; j < MaxGradientStops; ++j)
    g->stops[j] = GradientStop{0x010000u * (j & 0xFF) + 0x000101u, static_cast<float>(j) / 256.0f};
  return g;
}

std::vector<uint8_t> snapshotBytes(float cRe, float cIm, uint32_t model, uint32_t it, const ViewWindow& view,
                                   const Gradient& g) {
  std::vector<uint8_t> bytes(SnapshotMaxSize);
  bytes.resize(buildSnapshotRecord(bytes.data(), cRe, cIm, modelInfo(model), it, view, g).size);
  return bytes;
}

std::vector<uint8_t> bytesOf(const Gradient& g) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&g);
  return std::vector<uint8_t>(p, p + sizeof g);
}

TEST(SnapshotReader, GivesBackWhatTheWriterWasGiven) {
  struct Frame {
    float cRe, cIm;
    uint32_t it;
    ViewWindow view;
  };
  const float tiny = std::numeric_limits<float>::denorm_min();
  const Frame frames[] = {
      {0.1f, -0.17f, 32, sampleView()},
      {-0.0f, tiny, 0, ViewWindow{-3.0, -2.5, 1e-300, 2e-300, 0.0f, 0.0f}},
      {std::numeric_limits<float>::max(), -2.0f, 255, ViewWindow{-1e300, 1e300, -5.0, 5.0, 0.0f, 0.0f}},
  };
  const uint16_t stopCounts[] = {0, 3, 256};
  for (uint32_t model = 0; model < ModelCount; ++model) {
    for (uint16_t stops : stopCounts) {
      const Frame& f = frames[(model + stops) % 3];
      const auto g = gradientWithStops(stops);
      const std::vector<uint8_t> bytes = snapshotBytes(f.cRe, f.cIm, model, f.it, f.view, *g);

      // Garbage first, so that slots past the count must be cleared by the reader.
      SnapshotContents read;
      std::memset(static_cast<void*>(&read), 0x5A, sizeof read);
      std::string error;
      ASSERT_TRUE(readSnapshotRecord(bytes.data(), bytes.size(), read, error))
          << "model " << model << ", " << stops << " stops: " << error;
      const std::string where = "model " + std::to_string(model) + ", " + std::to_string(stops) + " stops";
      EXPECT_EQ(std::memcmp(&read.cRe, &f.cRe, sizeof f.cRe), 0) << where;  // -0 keeps its sign
      EXPECT_EQ(std::memcmp(&read.cIm, &f.cIm, sizeof f.cIm), 0) << where;
      EXPECT_EQ(read.model, model) << where;
      EXPECT_EQ(read.it, f.it) << where;
      EXPECT_EQ(read.xMin, f.view.xMin) << where;
      EXPECT_EQ(read.xMax, f.view.xMax) << where;
      EXPECT_EQ(read.yMin, f.view.yMin) << where;
      EXPECT_EQ(read.yMax, f.view.yMax) << where;
      Gradient expected = *g;
      for (int j = stops; j < MaxGradientStops; ++j) expected.stops[j] = GradientStop{0, 0.0f};
      EXPECT_EQ(bytesOf(read.gradient), bytesOf(expected)) << where;
    }
  }
}

// The writer's constants are not looked at: the engine has its own.
TEST(SnapshotReader, DoesNotCheckTheConstantFields) {
  const auto g = gradientWithStops(2);
  std::vector<uint8_t> bytes = snapshotBytes(0.25f, 0.5f, 3, 32, sampleView(), *g);
  SnapshotContents sound{};
  std::string error;
  ASSERT_TRUE(readSnapshotRecord(bytes.data(), bytes.size(), sound, error)) << error;
  for (size_t at = 32; at < 68; ++at) bytes[at] ^= 0xA5;

  SnapshotContents read{};
  ASSERT_TRUE(readSnapshotRecord(bytes.data(), bytes.size(), read, error)) << error;
  EXPECT_EQ(read.model, sound.model);
  EXPECT_EQ(read.cRe, sound.cRe);
  EXPECT_EQ(bytesOf(read.gradient), bytesOf(sound.gradient));
}

void putU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  for (int i = 0; i < 2; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void putF64(std::vector<uint8_t>& b, size_t at, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Grows or shrinks the file by whole stops, with a stop count and length to match.
void holdStops(std::vector<uint8_t>& b, uint16_t stops) {
  b.resize(128 + 8u * stops, 0x11);
  putU16(b, 116, stops);
  putU32(b, 112, 12 + 8u * stops);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct Damage {
  const char* name;
  void (*damage)(std::vector<uint8_t>&);
  const char* word;  // the reason must contain it
};

// The sound file: model 5 (power 4, family 9), 3 stops, 152 bytes.
TEST(SnapshotReader, RefusesDamagedFilesWithTheirReason) {
  const Damage rows[] = {
      {"no bytes", [](std::vector<uint8_t>& b) { b.clear(); }, "too short"},
      {"one byte short of the shortest", [](std::vector<uint8_t>& b) { b.resize(127); }, "too short"},
      {"magic kWV", [](std::vector<uint8_t>& b) { b[0] = 'k'; }, "magic"},
      {"magic without its zero", [](std::vector<uint8_t>& b) { b[3] = '3'; }, "magic"},
      {"version 2", [](std::vector<uint8_t>& b) { putU32(b, 4, 2); }, "version"},
      {"version 3 in the wrong byte", [](std::vector<uint8_t>& b) { putU32(b, 4, 0x03000000); }, "version"},
      {"last stop cut off", [](std::vector<uint8_t>& b) { b.resize(b.size() - 8); }, "file size"},
      {"one byte appended", [](std::vector<uint8_t>& b) { b.push_back(0); }, "file size"},
      {"length of a longer gradient", [](std::vector<uint8_t>& b) { putU32(b, 112, 12 + 8 * 4); }, "file size"},
      {"length wrapping past 2^32", [](std::vector<uint8_t>& b) { putU32(b, 112, 0xFFFFFFFF); }, "file size"},
      {"one stop more in the count", [](std::vector<uint8_t>& b) { putU16(b, 116, 4); }, "stop count"},
      {"file and length of one stop more",
       [](std::vector<uint8_t>& b) {
         b.resize(b.size() + 8);
         putU32(b, 112, 12 + 8 * 4);
       },
       "stop count"},
      {"257 stops", [](std::vector<uint8_t>& b) { holdStops(b, 257); }, "at most 256"},
      {"65535 stops", [](std::vector<uint8_t>& b) { holdStops(b, 0xFFFF); }, "at most 256"},
      {"power 5", [](std::vector<uint8_t>& b) { putF64(b, 24, 5.0); }, "power"},
      {"power next to 4", [](std::vector<uint8_t>& b) { putF64(b, 24, 4.000000000000001); }, "power"},
      {"power NaN", [](std::vector<uint8_t>& b) { putF64(b, 24, NaN); }, "power"},
      {"power 0", [](std::vector<uint8_t>& b) { putF64(b, 24, 0.0); }, "power"},
      {"power 2 of family 9", [](std::vector<uint8_t>& b) { putF64(b, 24, 2.0); }, "family"},
      {"power 6 of family 9", [](std::vector<uint8_t>& b) { putF64(b, 24, 6.0); }, "family"},
      {"family 0", [](std::vector<uint8_t>& b) { putU32(b, 68, 0); }, "family"},
      {"family 1 in the wrong byte", [](std::vector<uint8_t>& b) { putU32(b, 68, 0x01000000); }, "family"},
      {"pixel-to-z 0", [](std::vector<uint8_t>& b) { putU32(b, 72, 0); }, "pixel-to-z"},
      {"pixel-to-z 2", [](std::vector<uint8_t>& b) { putU32(b, 72, 2); }, "pixel-to-z"},
      {"iteration limit 256", [](std::vector<uint8_t>& b) { putU32(b, 76, 256); }, "iteration limit"},
      {"iteration limit 2^32 - 1", [](std::vector<uint8_t>& b) { putU32(b, 76, 0xFFFFFFFF); }, "iteration limit"},
      {"c.re 0.1 in double", [](std::vector<uint8_t>& b) { putF64(b, 8, 0.1); }, "c.re"},
      {"c.re between two denormal f32", [](std::vector<uint8_t>& b) { putF64(b, 8, 0x1.8p-149); }, "c.re"},
      {"c.re NaN", [](std::vector<uint8_t>& b) { putF64(b, 8, NaN); }, "c.re"},
      {"c.im above the f32 range", [](std::vector<uint8_t>& b) { putF64(b, 16, 0x1p128); }, "c.im"},
      {"c.im infinite", [](std::vector<uint8_t>& b) { putF64(b, 16, -Inf); }, "c.im"},
      {"xMin NaN", [](std::vector<uint8_t>& b) { putF64(b, 80, NaN); }, "not finite"},
      {"xMax infinite", [](std::vector<uint8_t>& b) { putF64(b, 88, Inf); }, "not finite"},
      {"yMin infinite", [](std::vector<uint8_t>& b) { putF64(b, 96, -Inf); }, "not finite"},
      {"yMax NaN", [](std::vector<uint8_t>& b) { putF64(b, 104, NaN); }, "not finite"},
      {"xMin equal to xMax", [](std::vector<uint8_t>& b) { putF64(b, 80, 1.5085440874099731); }, "empty"},
      {"x inverted", [](std::vector<uint8_t>& b) { putF64(b, 88, -2.0); }, "empty"},
      {"y inverted", [](std::vector<uint8_t>& b) { putF64(b, 96, 1.2); }, "empty"},
  };

  const auto g = gradientWithStops(3);
  const std::vector<uint8_t> sound = snapshotBytes(0.1f, -0.17f, 5, 64, sampleView(), *g);
  ASSERT_EQ(sound.size(), 152u);
  SnapshotContents read{};
  std::string error;
  ASSERT_TRUE(readSnapshotRecord(sound.data(), sound.size(), read, error)) << error;

  for (const Damage& row : rows) {
    std::vector<uint8_t> bytes = sound;
    row.damage(bytes);
    // On the heap at its exact size, so a read past the end is caught by the address sanitizer.
    auto file = std::make_unique<uint8_t[]>(bytes.size() + (bytes.empty() ? 1 : 0));
    std::memcpy(file.get(), bytes.data(), bytes.size());
    SnapshotContents untouched{};
    untouched.model = 99;
    error.clear();
    EXPECT_FALSE(readSnapshotRecord(file.get(), bytes.size(), untouched, error)) << row.name;
    EXPECT_NE(error.find(row.word), std::string::npos) << row.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << row.name << ": " << error;
    EXPECT_EQ(untouched.model, 99u) << row.name << ": a refused file changes nothing";
  }
}

}  // namespace
