#pragma once
// The snapshot writer's files on a POSIX system: open with O_CREAT | O_EXCL,
// whole writes, close, unlink. Folders are the caller's to make, so it can say
// why one cannot be. Built only away from Windows.
#include <string>

#include "core/snapshot_files.h"

SnapshotFileSystem posixSnapshotFiles();

// A one-line reason for a report that is not Saved, for a POSIX host's message.
std::string snapshotFailureText(const SnapshotReport& report);
