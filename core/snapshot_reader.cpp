#include "core/snapshot_reader.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/model_info.h"
#include "core/snapshot_record.h"

namespace {

constexpr uint32_t SnapshotVersion = 3;
constexpr size_t ShortestSnapshot = SnapshotFixedSize + 12;  // no stops
constexpr uint32_t HighestIterationLimit = 255;

// Little-endian loads, whatever the byte order of the machine.
uint16_t u16At(const uint8_t* b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

uint32_t u32At(const uint8_t* b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

// Copies the bits, never a float value: on 32-bit x86 a float passing through
// the x87 stack would have a signaling NaN quieted.
void putF32Bits(float& field, const uint8_t* b, size_t at) {
  const uint32_t bits = u32At(b, at);
  std::memcpy(&field, &bits, sizeof field);
}

double f64At(const uint8_t* b, size_t at) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[at + i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::string decimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The f32 whose widening is v; false for NaN, infinities, values beyond the
// f32 range and values that need more than 24 significant bits. The volatile
// keeps the compiler from dropping the rounding (see DEVELOPERS.md).
bool narrowExactly(double v, float& out) {
  if (!(std::fabs(v) <= FLT_MAX)) return false;
  volatile float rounded = static_cast<float>(v);
  out = rounded;
  return static_cast<double>(out) == v;
}

// The row of the model table with this power and family, or ModelCount.
uint32_t modelOf(double power, uint32_t familyId) {
  for (uint32_t m = 0; m < ModelCount; ++m) {
    if (static_cast<double>(modelPower[m]) == power && modelFamilyId[m] == familyId) return m;
  }
  return ModelCount;
}

bool isModelPower(double power) {
  for (uint32_t m = 0; m < ModelCount; ++m) {
    if (static_cast<double>(modelPower[m]) == power) return true;
  }
  return false;
}

bool refuse(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

}  // namespace

bool readSnapshotRecord(const uint8_t* bytes, size_t size, SnapshotContents& out, std::string& error) {
  if (size < ShortestSnapshot) {
    return refuse(error, "too short for a snapshot: " + std::to_string(size) + " bytes, at least " +
                             std::to_string(ShortestSnapshot));
  }
  if (std::memcmp(bytes, "KWV\0", 4) != 0) return refuse(error, "not a snapshot: the magic is not KWV");
  const uint32_t version = u32At(bytes, 4);
  if (version != SnapshotVersion) {
    return refuse(error, "snapshot version " + std::to_string(version) + "; only version 3 is read");
  }

  // size - 116 cannot wrap, and 116 + length could where size_t has 32 bits.
  const uint32_t gradientLength = u32At(bytes, 112);
  if (size - SnapshotFixedSize != gradientLength) {
    return refuse(error, "gradient length " + std::to_string(gradientLength) + " disagrees with the file size " +
                             std::to_string(size) + " (116 + length)");
  }
  const uint16_t stopCount = u16At(bytes, SnapshotFixedSize);
  if (stopCount > MaxGradientStops) {
    return refuse(error, "gradient holds " + std::to_string(stopCount) + " stops; at most 256");
  }
  if (gradientLength != 12 + 8u * stopCount) {
    return refuse(error, "gradient length " + std::to_string(gradientLength) + " disagrees with the stop count " +
                             std::to_string(stopCount) + " (12 + 8 per stop)");
  }

  const double power = f64At(bytes, 24);
  const uint32_t familyId = u32At(bytes, 68);
  if (!isModelPower(power)) return refuse(error, "power " + decimal(power) + " is no model's");
  const uint32_t model = modelOf(power, familyId);
  if (model == ModelCount) {
    return refuse(error, "no model has power " + decimal(power) + " with family " + std::to_string(familyId));
  }
  const uint32_t pixelToZ = u32At(bytes, 72);
  if (pixelToZ != modelPixelToZ[model]) {
    return refuse(error, "pixel-to-z flag " + std::to_string(pixelToZ) + " is not model " + std::to_string(model) +
                             "'s (" + std::to_string(modelPixelToZ[model]) + ")");
  }
  const uint32_t it = u32At(bytes, 76);
  if (it > HighestIterationLimit) {
    return refuse(error, "iteration limit " + std::to_string(it) + " is above 255");
  }

  float cRe = 0.0f, cIm = 0.0f;
  const double storedRe = f64At(bytes, 8);
  const double storedIm = f64At(bytes, 16);
  if (!narrowExactly(storedRe, cRe)) {
    return refuse(error, "c.re " + decimal(storedRe) + " is not a finite single-precision value");
  }
  if (!narrowExactly(storedIm, cIm)) {
    return refuse(error, "c.im " + decimal(storedIm) + " is not a finite single-precision value");
  }

  const double xMin = f64At(bytes, 80), xMax = f64At(bytes, 88);
  const double yMin = f64At(bytes, 96), yMax = f64At(bytes, 104);
  if (!std::isfinite(xMin) || !std::isfinite(xMax) || !std::isfinite(yMin) || !std::isfinite(yMax)) {
    return refuse(error, "view rectangle is not finite");
  }
  if (!(xMin < xMax) || !(yMin < yMax)) {
    return refuse(error, "view rectangle is empty or inverted: x " + decimal(xMin) + " to " + decimal(xMax) +
                             ", y " + decimal(yMin) + " to " + decimal(yMax));
  }

  out.cRe = cRe;
  out.cIm = cIm;
  out.model = model;
  out.it = it;
  out.xMin = xMin;
  out.xMax = xMax;
  out.yMin = yMin;
  out.yMax = yMax;
  out.gradient = Gradient{};
  out.gradient.stopCount = stopCount;
  out.gradient.interpolation = u16At(bytes, SnapshotFixedSize + 2);
  out.gradient.startColor = u32At(bytes, SnapshotFixedSize + 4);
  out.gradient.endColor = u32At(bytes, SnapshotFixedSize + 8);
  for (uint32_t j = 0; j < stopCount; ++j) {
    const size_t at = SnapshotFixedSize + 12 + 8 * j;
    out.gradient.stops[j].color = u32At(bytes, at);
    putF32Bits(out.gradient.stops[j].position, bytes, at + 4);
  }
  return true;
}
