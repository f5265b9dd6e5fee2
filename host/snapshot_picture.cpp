#include "host/snapshot_picture.h"

const uint8_t* snapshotPictureRow(const SnapshotFrame& frame, uint32_t r) {
  const uint32_t stored = frame.bottomUp ? frame.height - 1 - r : r;
  return frame.pixels + static_cast<size_t>(stored) * frame.pitch;
}

bool encodeSnapshotPicture(const SnapshotFrame& frame, EncodedPicture& out) {
  return encodeSnapshotPng(frame, out) || encodeSnapshotBmp(frame, out);
}

void releaseEncodedPicture(EncodedPicture& picture) {
  if (!picture.memory) return;
  GlobalUnlock(picture.memory);
  GlobalFree(picture.memory);
  picture.memory = nullptr;
  picture.picture = SnapshotPicture{nullptr, 0, nullptr};
}
