#pragma once
// Values of the command-line options of the programs, read strictly: a whole
// text or nothing.
#include <cstdint>

// Decimal digits only (no sign, no spaces) giving a number in low..high.
bool parseDecimal(const char* text, uint32_t low, uint32_t high, uint32_t& value);

// A finite decimal that stays finite rounded to f32; no leading space.
bool parseFiniteFloat(const char* text, float& value);

// "RE,IM": two such decimals.
bool parseComplex(const char* text, float& re, float& im);
