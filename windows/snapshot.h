#pragma once
// F12: the parameter snapshot of the frame on the screen (scrN.kwv) and its
// picture (scrN.png, or scrN.bmp) beside it.
#include <windows.h>

#include <cstdint>

#include "core/saver_run.h"
#include "core/saver_settings.h"
#include "core/snapshot_files.h"
#include "core/snapshot_frame.h"

// Names tried by one snapshot in one folder before it gives up on a folder full
// of taken names.
constexpr uint32_t SnapshotNamesPerCall = 1000;

// Creates the first file of nameFormat (one %u) that does not exist yet,
// starting at `counter`; every name tried advances the counter. Stops at once
// on any failure but "file exists", and after maxNames names. Gives
// INVALID_HANDLE_VALUE when no file was created.
HANDLE createNextSnapshotFile(const char* nameFormat, uint32_t& counter, uint32_t maxNames);

// The snapshot of the settings' model, iteration limit and gradient with the
// view and c, as c:\scrN.kwv alone, numbered from `counter` on. Writes nothing
// when no file can be made.
void writeSnapshot(float cRe, float cIm, const ViewWindow& view, const SaverSettings& settings, uint32_t& counter);

// scrN.kwv (the record of the frame's c, view, model, limit and gradient) and
// the frame's picture beside it: scrN.png, or scrN.bmp where the Windows
// Imaging Component is missing (host/snapshot_picture.h); in C:\ where it can
// be written, else in the user's Pictures\Vorlith folder. Never overwrites a
// file; writes nothing when neither folder can be written. Called on a render
// thread; initialises COM there for the picture and balances it before it
// returns. Numbered from `counter` on.
void saveSnapshot(const SnapshotFrame& frame, uint32_t& counter);

// Where F12 asked for it since the last frame: saveSnapshot of the screen's
// frame, the one on the screen. Called by a render thread after presenting.
void saveRequestedSnapshot(SaverRun& run, const RunScreen& screen, uint32_t& counter);

// saveSnapshot's writer, for any folders (each created when missing, just
// before it is tried) and an already encoded picture: writeSnapshotFiles
// (core/snapshot_files.h) with the Windows files, SnapshotNamesPerCall names a
// folder and `counter`, which goes on from snapshot to snapshot. Where C:\ is
// read-only, Pictures\Vorlith gets scr0, scr1... False when no folder took it;
// then nothing is left behind.
bool saveSnapshotIn(const char* const folders[], int folderCount, const SnapshotFrame& frame,
                    const SnapshotPicture& picture, uint32_t& counter);
