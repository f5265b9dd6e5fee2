#pragma once
// What a file given as a gradient holds: the 2060-byte record or its text.
// Platform-free; the hosts read the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gradient/gradient.h"

// Enough for 256 stops with long positions and plenty of comments.
constexpr size_t GradientFileLimit = 65536;

// A record when the file is exactly 2060 bytes and holds a zero byte (every
// record does: the high byte of its interpolation; text never does), else
// text. False with the reason in `why`, to follow "NAME: ", and `out`
// untouched.
bool readGradientFile(const uint8_t* bytes, size_t size, Gradient& out, std::string& why);
