/*
 * Takes the first encoder that succeeds and frees its block; a second release finds null memory
 * and does nothing.
 */
#include "windows/snapshot_picture.h"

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
