#pragma once
// Writes the parameter snapshot of the frame on the screen to c:\scr<n>.kwv.
#include <windows.h>

#include <cstdint>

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
