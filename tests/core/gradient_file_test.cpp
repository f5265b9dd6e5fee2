/*
 * Passes gradient records through readGradientRecord as raw bytes and checks what comes back. A
 * sound and a damaged record must both survive unchanged, and a wrong size must be refused with
 * the output record left as it was. Both tests compare through recordBytes, since a field holding
 * NaN does not even equal itself.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gradient/gradient_file.h"

namespace {

constexpr uint32_t SignalingNaN = 0x7F800001;

std::vector<uint8_t> recordBytes(const Gradient& g) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&g);
  return std::vector<uint8_t>(p, p + sizeof g);
}

// What the editor never writes: a count past 256, an unknown interpolation,
// byte 3 of colors set, positions out of order, outside [0, 1] and NaN.
Gradient damagedGradient() {
  Gradient g{};
  g.stopCount = 0xFFFF;
  g.interpolation = 0x1201;
  g.startColor = 0xFF123456;
  g.endColor = 0x80654321;
  for (int j = 0; j < MaxGradientStops; ++j) {
    g.stops[j].color = 0x01000000u * static_cast<uint32_t>(j) + 0x00ABCDEFu;
    // Falls from 24.875 at stop 0 to -7 at stop 255.
    g.stops[j].position = static_cast<float>(255 - j) * 0.125f - 7.0f;
  }
  // Copied as bits, because passing a signaling NaN through a float can turn it into a quiet one
  // on some processors.
  std::memcpy(&g.stops[3].position, &SignalingNaN, sizeof SignalingNaN);
  return g;
}

TEST(GradientFile, KeepsEveryStoredByte) {
  const Gradient records[] = {defaultGradient(), damagedGradient()};
  for (const Gradient& record : records) {
    const std::vector<uint8_t> bytes = recordBytes(record);
    auto file = std::make_unique<uint8_t[]>(bytes.size());  // exact size: the sanitizer sees a read past it
    std::memcpy(file.get(), bytes.data(), bytes.size());
    Gradient read{};
    std::string error;
    ASSERT_TRUE(readGradientRecord(file.get(), bytes.size(), read, error)) << error;
    EXPECT_EQ(recordBytes(read), bytes);
  }
}

TEST(GradientFile, RefusesEverySizeButTheRecords) {
  const std::vector<uint8_t> bytes(2 * sizeof(Gradient), 0x5A);
  // 12 bytes is a record without its stops: 2060 - 256 * 8.
  for (size_t size : {size_t{0}, size_t{12}, sizeof(Gradient) - 1, sizeof(Gradient) + 1, 2 * sizeof(Gradient)}) {
    Gradient read = defaultGradient();
    std::string error;
    EXPECT_FALSE(readGradientRecord(bytes.data(), size, read, error)) << size;
    EXPECT_EQ(error, "holds " + std::to_string(size) + " bytes; a gradient record is 2060 bytes");
    EXPECT_EQ(recordBytes(read), recordBytes(defaultGradient())) << size << ": a refused file changes nothing";
  }
}

}  // namespace
