#pragma once
// The snapshot writer's files on Windows: CreateFileA with CREATE_NEW,
// WriteFile, CloseHandle, DeleteFileA; each folder made with CreateDirectoryA
// just before it is tried. Nothing newer than Windows XP.
#include "core/snapshot_files.h"

SnapshotFileSystem win32SnapshotFiles();
