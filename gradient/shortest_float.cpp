#include "gradient/shortest_float.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Of the fewest digits, the nearest to the value: the correctly rounded ones,
// or the next either way where the float's interval is lopsided (at a power
// of two).
std::string shortestFloatText(float value) {
  if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
  if (!std::isfinite(value)) return "?";
  const double exact = std::fabs(static_cast<double>(value));
  std::string digits;
  int exponent = 0;  // exact is about d.ddd x 10^exponent
  for (int n = 1; n <= 9 && digits.empty(); ++n) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", n - 1, exact);
    const char* e = std::strchr(text, 'e');
    std::string mantissa;
    for (const char* c = text; c < e; ++c) {
      if (*c != '.') mantissa += *c;
    }
    const int power = std::atoi(e + 1);
    const long long rounded = std::atoll(mantissa.c_str());
    double nearest = -1;
    for (const long long candidate : {rounded, rounded - 1, rounded + 1}) {
      const std::string d = std::to_string(candidate);
      if (static_cast<int>(d.size()) != n) continue;
      char again[48];
      std::snprintf(again, sizeof again, "%se%d", d.c_str(), power - (n - 1));
      if (std::strtof(again, nullptr) != static_cast<float>(exact)) continue;
      // printf's own rounding is exact, ties to even as to_chars's: where it
      // reads back it is the nearest; the others only where it does not.
      if (candidate == rounded) {
        digits = d;
        exponent = power;
        break;
      }
      const double distance = std::fabs(std::strtod(again, nullptr) - exact);
      if (nearest < 0 || distance < nearest) {
        nearest = distance;
        digits = d;
        exponent = power;
      }
    }
  }
  const int n = static_cast<int>(digits.size());
  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific.append(".").append(digits, 1, std::string::npos);
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += tail;
  std::string plain;
  if (exponent < 0) {
    plain.assign("0.").append(static_cast<size_t>(-exponent - 1), '0').append(digits);
  } else if (n <= exponent + 1) {
    // A whole number: of the texts of this length that read back, to_chars
    // writes the nearest, its exact digits.
    char whole[48];
    std::snprintf(whole, sizeof whole, "%.0f", exact);
    plain = whole;
  } else {
    plain = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
  }
  const std::string sign = std::signbit(value) ? "-" : "";
  return sign + (scientific.size() < plain.size() ? scientific : plain);
}
