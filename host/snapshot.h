#pragma once
// F12: the parameter snapshot of the frame on the screen (scrN.kwv) and its
// picture (scrN.png, or scrN.bmp) beside it.
#include <windows.h>

#include <cstdint>

#include "engine/view.h"

// Names tried by one snapshot in one folder before it gives up on a folder full
// of taken names.
constexpr uint32_t SnapshotNamesPerCall = 1000;

// Creates the first file of nameFormat (one %u) that does not exist yet,
// starting at `counter`; every name tried advances the counter. Stops at once
// on any failure but "file exists", and after maxNames names. Gives
// INVALID_HANDLE_VALUE when no file was created.
HANDLE createNextSnapshotFile(const char* nameFormat, uint32_t& counter, uint32_t maxNames);

// The snapshot of the current model, view, iteration limit and gradient for c,
// as c:\scrN.kwv alone. Writes nothing when no file can be made.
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
// Component is missing (host/snapshot_picture.h); in C:\ where it can be written, else in the user's
// Pictures\Vorlith folder. Never overwrites a file; writes nothing when
// neither folder can be written. Called on a render thread; initialises COM
// there for the picture and balances it before it returns.
void saveSnapshot(const SnapshotFrame& frame);

// An encoded picture of a frame: `size` bytes of the file scrN.<extension>.
// Size 0 where none could be made: the .kwv is then written alone.
struct SnapshotPicture {
  const uint8_t* bytes;
  uint32_t size;
  const char* extension;  // "png" or "bmp"
};

// saveSnapshot's writer, for any folders (each created when missing, just
// before it is tried) and an already encoded picture.
// A number N is used only where both scrN.kwv and scrN.<extension> are free:
// a number whose picture name is taken is skipped like one whose .kwv is, so
// that a picture always belongs to the .kwv of its number. In each folder the
// search goes up from renderContext.snapshotCounter, advancing it past every
// taken number, and ends at the first failure other than "file exists" (the
// folder cannot be written; that number stays unused) or after
// SnapshotNamesPerCall numbers. The next folder goes on from there with the
// same counter: where C:\ is read-only, Pictures\Vorlith gets scr0, scr1...
// After a snapshot the counter is one past its number. False when no folder
// took it; then nothing is left behind.
bool saveSnapshotIn(const char* const folders[], int folderCount, const SnapshotFrame& frame,
                    const SnapshotPicture& picture);
