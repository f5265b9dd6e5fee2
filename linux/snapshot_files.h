#pragma once
// What F12 saves: the frame's parameter snapshot (the bytes the Windows saver
// writes) as scrN.kwv and its picture as scrN.png, an 8-bit palette PNG, for
// the first N for which neither name exists. Never overwrites a file.
#include <cstdint>
#include <string>

#include "core/snapshot_frame.h"

struct SavedSnapshot {
  std::string snapshotPath, picturePath;
};

// Names tried by one save before it gives up on a folder full of taken names.
constexpr uint32_t SnapshotNamesTried = 100000;

// Writes both files into `folder` (which must exist), searching from scr0;
// false with a one-line reason, and neither file left behind, when they cannot
// be written.
bool saveSnapshotFiles(const std::string& folder, const SnapshotFrame& frame, SavedSnapshot& saved,
                       std::string& error);

// F12 of a Linux host: makes `folder` when missing and saves the frame there.
// True with the line to print ("saved A and B"), else false with a one-line
// reason (an empty folder: there is no home folder).
bool saveShownFrame(const std::string& folder, const SnapshotFrame& frame, std::string& message);

// F12's folder of this user, from the environment; empty when there is no home.
std::string userSnapshotFolder();
