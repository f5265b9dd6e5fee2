#pragma once
// The gradient as text, for people to read and write. Platform-free.
//
//   # ember: dark blue through violet, crimson and orange to white
//   start #000010
//   end #180810
//   interpolation sinusoidal
//   0.125 #3010a0
//   0.375 #e02060
//
// One item a line; words are separated by spaces or tabs; a line whose first
// word starts with '#' is a comment, and blank lines are skipped. `start` and
// `end` give the colors at positions 0 and 1 and are required;
// `interpolation` is `linear` (the default) or `sinusoidal`; each of the three
// may appear once, anywhere. Every other line is a stop: a position from 0 to
// 1 and a color. Stops go in order of position (equal positions keep their
// order), at most 256. Colors are #rrggbb in either case. Lines may end in
// CRLF.
#include <string>
#include <string_view>

#include "gradient/gradient.h"

// Reads the text into `out`, whose unused stops come out zero. False with
// "line N: what was found and what was expected" (one line) in `error` and
// `out` untouched.
bool parseGradientText(std::string_view text, Gradient& out, std::string& error);

// The text of the record, which parses back to the same 2060 bytes: positions
// are written in the shortest form that reads back to the same float. False
// with the reason in `why` for a record the text cannot hold exactly: more
// than 256 stops, an interpolation other than 0 or 1, byte 3 of a color set,
// a position outside 0..1 or out of order, or an unused stop that is not zero.
bool formatGradientText(const Gradient& gradient, std::string& text, std::string& why);
