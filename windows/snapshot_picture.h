#pragma once
// The picture of a snapshot frame, encoded in memory: an 8-bit palette PNG
// through the Windows Imaging Component, or an 8-bit BMP where it is missing.
// The picture's top row is frame row 0 (yMin), the row the full screen shows
// at the top; its colors are the frame's 256 palette entries.
#include <windows.h>

#include "windows/snapshot.h"

// Bytes in a locked global memory block, released by releaseEncodedPicture.
struct EncodedPicture {
  SnapshotPicture picture;
  HGLOBAL memory;
};

// PNG where WIC can make one, else BMP. False (nothing to release) only where
// neither could be made, for lack of memory or of pixels.
bool encodeSnapshotPicture(const SnapshotFrame& frame, EncodedPicture& out);

// The PNG alone: false where WIC is missing (CoCreateInstance of its factory
// fails: Windows XP before SP3) or refuses the frame. Initialises COM on the
// calling thread for the call and balances it.
bool encodeSnapshotPng(const SnapshotFrame& frame, EncodedPicture& out);

// The BMP alone: BITMAPFILEHEADER, BITMAPINFOHEADER, 256 RGBQUADs, then the
// rows bottom-up, each padded to 4 bytes.
bool encodeSnapshotBmp(const SnapshotFrame& frame, EncodedPicture& out);

void releaseEncodedPicture(EncodedPicture& picture);
