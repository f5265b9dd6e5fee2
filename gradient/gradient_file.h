#pragma once
// A gradient record as stored in a file: its 2060 bytes, little-endian, in the
// order of the fields of Gradient. Platform-free.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gradient/gradient.h"

// Every 2060-byte file is a record: a damaged stop count, unsorted or wild
// positions and a set byte 3 of a color are kept as stored, because the color
// tables and the snapshot writer never read past stop 256 and mend the rest.
// False when the size is not 2060, with `out` untouched and the reason in
// `error` ("holds N bytes; a gradient record is 2060 bytes"), for the caller
// to put the file's name before.
bool readGradientRecord(const uint8_t* bytes, size_t size, Gradient& out, std::string& error);

// The record's 2060 bytes as readGradientRecord reads them, every field as it
// is, unused stops included.
void writeGradientRecord(const Gradient& gradient, uint8_t* bytes);
