#include "gradient/gradient_file.h"

#include <cstring>

namespace {

uint16_t u16At(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

uint32_t u32At(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

// Copies the bits, never a float value: on 32-bit x86 a float passing through
// the x87 stack would have a signaling NaN quieted.
void putF32Bits(float& field, const uint8_t* b) {
  const uint32_t bits = u32At(b);
  std::memcpy(&field, &bits, sizeof field);
}

void putU16(uint8_t* b, uint16_t v) {
  b[0] = static_cast<uint8_t>(v);
  b[1] = static_cast<uint8_t>(v >> 8);
}

void putU32(uint8_t* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t f32Bits(const float& field) {
  uint32_t bits;
  std::memcpy(&bits, &field, sizeof bits);
  return bits;
}

}  // namespace

bool readGradientRecord(const uint8_t* bytes, size_t size, Gradient& out, std::string& error) {
  if (size != sizeof(Gradient)) {
    error = "holds " + std::to_string(size) + " bytes; a gradient record is " + std::to_string(sizeof(Gradient)) +
            " bytes";
    return false;
  }
  out.stopCount = u16At(bytes);
  out.interpolation = u16At(bytes + 2);
  out.startColor = u32At(bytes + 4);
  out.endColor = u32At(bytes + 8);
  for (int j = 0; j < MaxGradientStops; ++j) {
    const uint8_t* stop = bytes + 12 + 8 * j;
    out.stops[j].color = u32At(stop);
    putF32Bits(out.stops[j].position, stop + 4);
  }
  return true;
}

void writeGradientRecord(const Gradient& gradient, uint8_t* bytes) {
  putU16(bytes, gradient.stopCount);
  putU16(bytes + 2, gradient.interpolation);
  putU32(bytes + 4, gradient.startColor);
  putU32(bytes + 8, gradient.endColor);
  for (int j = 0; j < MaxGradientStops; ++j) {
    uint8_t* stop = bytes + 12 + 8 * j;
    putU32(stop, gradient.stops[j].color);
    putU32(stop + 4, f32Bits(gradient.stops[j].position));
  }
}
