#pragma once
// A float as std::to_chars(first, last, value) writes it: the fewest
// significant digits that read back to the same float, plain or with an
// exponent, whichever is shorter (plain on a tie). Made with the C library's
// printf and strtof, for Emscripten's library, which has no floating-point
// to_chars; built everywhere so that the native tests hold it to to_chars.
// Platform-free.
#include <string>

std::string shortestFloatText(float value);
