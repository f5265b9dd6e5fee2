#include "core/option_values.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

bool parseDecimal(const char* text, uint32_t low, uint32_t high, uint32_t& value) {
  if (text[0] < '0' || text[0] > '9') return false;
  uint64_t v = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > high) return false;
  }
  if (v < low) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

bool parseFiniteFloat(const char* text, float& value) {
  if (text[0] == '\0' || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const double d = std::strtod(text, &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(d)) return false;
  const float f = static_cast<float>(d);
  if (!std::isfinite(f)) return false;
  value = f;
  return true;
}

bool parseComplex(const char* text, float& re, float& im) {
  const char* comma = std::strchr(text, ',');
  if (comma == nullptr) return false;
  return parseFiniteFloat(std::string(text, comma).c_str(), re) && parseFiniteFloat(comma + 1, im);
}
