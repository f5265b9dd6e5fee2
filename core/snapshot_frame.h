#pragma once
// The frame that was on the screen when F12 asked for it, as every host hands
// it to the snapshot writers. Platform-free.
#include <cstdint>

#include "engine/view.h"
#include "gradient/gradient.h"

struct SnapshotFrame {
  float cRe, cIm;
  ViewWindow view;           // as set up for this frame's size
  uint32_t model, it;        // what the frame was drawn with
  const Gradient* gradient;  // its colors
  const uint8_t* pixels;     // palette indices, `pitch` bytes a row
  uint32_t width, height, pitch;
  bool bottomUp;             // row 0 (yMin) is the last row of `pixels`
  const uint32_t* palette;   // 256 colors 0x00RRGGBB, those above `it` black
};

// Row r of the picture, counted from the top: frame row r (row 0 is yMin),
// wherever the frame stores it.
const uint8_t* snapshotFrameRow(const SnapshotFrame& frame, uint32_t r);
