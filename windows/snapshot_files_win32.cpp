/*
 * Backs a SnapshotFileSystem with Win32 calls, reached through function pointers whose context
 * argument is null and unused. A HostFile is the HANDLE itself, cast both ways, and stays open
 * from a Created result until close.
 */
#include "windows/snapshot_files_win32.h"

#include <windows.h>

namespace {

HANDLE handleOf(HostFile file) { return reinterpret_cast<HANDLE>(file); }

void makeFolder(void*, const char* folder) {
  // Fails harmlessly where the folder is there already, or is a drive's root.
  CreateDirectoryA(folder, nullptr);
}

FileCreation createNew(void*, const char* path, HostFile& file, int& error) {
  // CREATE_NEW tests and creates in one step, so a file already there is reported as Exists and
  // never overwritten.
  const HANDLE handle = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    file = reinterpret_cast<HostFile>(handle);
    return FileCreation::Created;
  }
  const DWORD why = GetLastError();
  error = static_cast<int>(why);
  return why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS ? FileCreation::Exists : FileCreation::Failed;
}

bool write(void*, HostFile file, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    // WriteFile counts in a DWORD, so large sizes go out in pieces: 2.5 GiB takes writes of 1, 1
    // and 0.5 GiB.
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handleOf(file), bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

bool close(void*, HostFile file) { return CloseHandle(handleOf(file)) != 0; }

void remove(void*, const char* path) { DeleteFileA(path); }

}  // namespace

SnapshotFileSystem win32SnapshotFiles() {
  return SnapshotFileSystem{nullptr, '\\', makeFolder, createNew, write, close, remove};
}
