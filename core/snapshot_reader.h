#pragma once
// Reads the bytes of a parameter snapshot file ("KWV" version 3, see
// snapshot_record.h) back into the frame they describe. Platform-free.
//
// A file is refused when it is shorter than 128 bytes, its magic or version is
// not the writer's, its gradient length disagrees with the file size or with
// the stop count, it holds more than 256 stops, its power and family are no
// row of the model table, its pixel-to-z flag is not that model's, its
// iteration limit is above 255, c is not a finite f32 value widened to f64,
// or the view rectangle is not finite or is empty or inverted.
//
// The constant fields (the four f64 at bytes 32..63 and the escape limit at 64)
// are not checked: the engine has them built in and the contents carry none
// of them, so a file that differs only there still names one frame. The
// gradient's interpolation, colors and positions are kept as stored: the
// color tables mend what the editor would not have written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gradient/gradient.h"

struct SnapshotContents {
  float cRe, cIm;     // the f32 values the frame was rendered with
  uint32_t model;     // 0..7, from power and family
  uint32_t it;        // iteration limit
  double xMin, xMax, yMin, yMax;
  Gradient gradient;  // stops past the count are zero
};

// False with a one-line reason in `error`, and `out` left as it was, when the
// bytes are not a valid snapshot.
bool readSnapshotRecord(const uint8_t* bytes, size_t size, SnapshotContents& out, std::string& error);
