#pragma once
// What F12 saves: the frame's parameter snapshot (the bytes the Windows saver
// writes) as scrN.kwv and its picture as scrN.png, an 8-bit palette PNG, for
// the first N for which neither name exists. Never overwrites a file.
#include <cstdint>
#include <string>

#include "engine/view.h"
#include "gradient/gradient.h"

// The frame on the screen and what it was drawn with.
struct ShownFrame {
  float cRe, cIm;
  ViewWindow view;          // as set up for this frame's size
  uint32_t model, it;
  const Gradient* gradient;
  const uint8_t* indices;   // palette indices, row 0 (yMin) first, `pitch` bytes a row
  uint32_t width, height, pitch;
  const uint32_t* palette;  // 256 colors 0x00RRGGBB
};

struct SavedSnapshot {
  std::string snapshotPath, picturePath;
};

// Names tried by one save before it gives up on a folder full of taken names.
constexpr uint32_t SnapshotNamesTried = 100000;

// Writes both files into `folder` (which must exist); false with a one-line
// reason, and neither file left behind, when they cannot be written.
bool saveSnapshotFiles(const std::string& folder, const ShownFrame& frame, SavedSnapshot& saved,
                       std::string& error);
