#include "gradient/gradient_input.h"

#include <cstring>
#include <string_view>

#include "gradient/gradient_file.h"
#include "gradient/gradient_text.h"

bool readGradientFile(const uint8_t* bytes, size_t size, Gradient& out, std::string& why) {
  if (size == 0) {
    why = "empty (expected a 2060-byte gradient record or gradient text)";
    return false;
  }
  const bool hasZeroByte = std::memchr(bytes, 0, size) != nullptr;
  if (hasZeroByte && size == sizeof(Gradient)) return readGradientRecord(bytes, size, out, why);
  if (hasZeroByte) {
    why = "holds " + std::to_string(size) + " bytes, zero bytes among them: neither a gradient record (" +
          std::to_string(sizeof(Gradient)) + " bytes) nor gradient text";
    return false;
  }
  return parseGradientText(std::string_view(reinterpret_cast<const char*>(bytes), size), out, why);
}
