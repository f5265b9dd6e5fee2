#include "core/snapshot_record.h"

#include <cstring>

namespace {

constexpr uint32_t SnapshotVersion = 3;
constexpr float EscapeLimit = 4.0f;  // on |z|^2, the same as the kernels'

// Little-endian stores, whatever the byte order of the machine.
struct ByteWriter {
  uint8_t* out;
  uint32_t at;
};

void putU16(ByteWriter& w, uint16_t v) {
  w.out[w.at++] = static_cast<uint8_t>(v);
  w.out[w.at++] = static_cast<uint8_t>(v >> 8);
}

void putU32(ByteWriter& w, uint32_t v) {
  for (int i = 0; i < 4; ++i) w.out[w.at++] = static_cast<uint8_t>(v >> (8 * i));
}

void putU64(ByteWriter& w, uint64_t v) {
  for (int i = 0; i < 8; ++i) w.out[w.at++] = static_cast<uint8_t>(v >> (8 * i));
}

void putF32(ByteWriter& w, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  putU32(w, bits);
}

void putF64(ByteWriter& w, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  putU64(w, bits);
}

}  // namespace

SnapshotLayout buildSnapshotRecord(uint8_t out[SnapshotMaxSize], float cRe, float cIm,
                                   const ModelInfo& model, uint32_t it, const ViewWindow& view,
                                   const Gradient& gradient) {
  const uint16_t stops =
      gradient.stopCount < MaxGradientStops ? gradient.stopCount : uint16_t{MaxGradientStops};
  const uint32_t gradientLength = 12 + 8u * stops;

  ByteWriter w{out, 0};
  out[w.at++] = 'K';
  out[w.at++] = 'W';
  out[w.at++] = 'V';
  out[w.at++] = 0;
  putU32(w, SnapshotVersion);

  // Parameter block, bytes 8..79.
  putF64(w, cRe);
  putF64(w, cIm);
  putF64(w, static_cast<double>(model.power));
  putF64(w, 0.0);
  putF64(w, 1.0);
  putF64(w, 0.0);
  putF64(w, 0.0);
  putF32(w, EscapeLimit);
  putU32(w, model.familyId);
  putU32(w, model.pixelToZ);
  putU32(w, it);

  // View block, bytes 80..111.
  putF64(w, view.xMin);
  putF64(w, view.xMax);
  putF64(w, view.yMin);
  putF64(w, view.yMax);

  putU32(w, gradientLength);

  // The head of the gradient record and its used stops, field by field.
  putU16(w, stops);
  putU16(w, gradient.interpolation);
  putU32(w, gradient.startColor);
  putU32(w, gradient.endColor);
  for (uint32_t j = 0; j < stops; ++j) {
    putU32(w, gradient.stops[j].color);
    putF32(w, gradient.stops[j].position);
  }

  return SnapshotLayout{
      w.at,
      {{0, 4}, {4, 4}, {8, 72}, {80, 32}, {112, 4}, {SnapshotFixedSize, gradientLength}}};
}
