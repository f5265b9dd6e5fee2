#pragma once
// Writes the parameter snapshot of the frame on the screen to c:\scr<n>.kwv.
#include <windows.h>

#include <cstdint>

#include "engine/view.h"

// Names tried by one snapshot before it gives up on a drive full of taken names.
constexpr uint32_t SnapshotNamesPerCall = 1000;

// Creates the first file of nameFormat (one %u) that does not exist yet,
// starting at `counter`; every name tried advances the counter. Stops at once
// on any failure but "file exists", and after maxNames names. Gives
// INVALID_HANDLE_VALUE when no file was created.
HANDLE createNextSnapshotFile(const char* nameFormat, uint32_t& counter, uint32_t maxNames);

// The snapshot of the current model, view, iteration limit and gradient for c.
// Called on the full-screen render thread; writes nothing when no file can be made.
void writeSnapshot(float cRe, float cIm);

// The frame that was on the screen when F12 asked for it.
struct SnapshotFrame {
  float cRe, cIm;
  ViewWindow view;         // as set up for this frame's size
  const uint8_t* pixels;   // palette indices, `pitch` bytes a row
  uint32_t width, height, pitch;
  bool bottomUp;           // row 0 (yMin) is the last row of `pixels`
  const uint32_t* palette; // 256 colors 0x00RRGGBB, those above `it` black
};

// scrN.kwv (the bytes writeSnapshot writes, for frame.view) and the frame's
// picture beside it: scrN.png, or scrN.bmp where the Windows Imaging
// Component is missing; in C:\ where it can be written, else in the user's
// Pictures\Vorlith folder. Never overwrites a file; writes nothing when
// neither folder can be written.
void saveSnapshot(const SnapshotFrame& frame);
