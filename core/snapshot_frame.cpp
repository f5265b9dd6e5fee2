#include "core/snapshot_frame.h"

#include <cstddef>

const uint8_t* snapshotFrameRow(const SnapshotFrame& frame, uint32_t r) {
  const uint32_t stored = frame.bottomUp ? frame.height - 1 - r : r;
  return frame.pixels + static_cast<size_t>(stored) * frame.pitch;
}
