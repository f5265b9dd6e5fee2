#include "windows/launch_request.h"

#include <cstring>

namespace {

// Bytes 1..32 separate words; bytes of 128 and above are ordinary characters.
bool isBlank(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

// The white space that atoi skips in the C locale.
bool isAtoiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a number the way atoi does (white space, one sign, digits up to the
// first non-digit, no digits give 0), but wraps modulo 2^32 instead of
// overflowing: "-1" and "4294967295" both give 0xFFFFFFFF, the same 32-bit
// handle either way of writing it.
uint32_t readWindowNumber(const char* text) {
  while (isAtoiSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10u + static_cast<uint32_t>(*text - '0');
  }
  return negative ? 0u - value : value;
}

// The number from the fourth character on; a tail shorter than three
// characters has no fourth character.
uint32_t windowAfterSwitch(const char* tail) {
  if (tail[0] == '\0' || tail[1] == '\0' || tail[2] == '\0') return 0;
  return readWindowNumber(tail + 3);
}

}  // namespace

const char* findCommandTail(const char* commandLine) {
  if (commandLine == nullptr) return "";
  const char* p = commandLine;
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p != '\0' && !isBlank(*p)) ++p;
  }
  while (isBlank(*p)) ++p;
  return p;
}

LaunchRequest parseLaunchRequest(const char* tail) {
  if (tail == nullptr) return {LaunchMode::Configure, 0};
  if (std::strcmp(tail, "/S") == 0 || std::strcmp(tail, "/s") == 0) return {LaunchMode::FullScreen, 0};
  if (tail[0] == '/' && (tail[1] == 'p' || tail[1] == 'P')) {
    return {LaunchMode::Preview, windowAfterSwitch(tail)};
  }
  if (tail[0] == '/' && tail[1] == 'c') return {LaunchMode::Configure, windowAfterSwitch(tail)};
  if (tail[0] == '/' && tail[1] == 'a') return {LaunchMode::ChangePassword, windowAfterSwitch(tail)};
  return {LaunchMode::Configure, 0};
}
