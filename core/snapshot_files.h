#pragma once
// F12's files: scrN.kwv, the frame's snapshot record, and its picture
// scrN.<extension> beside it, named and written the same way by every host
// through a small interface to the host's files. Platform-free; allocates
// nothing, so a render thread can call it.
#include <cstddef>
#include <cstdint>

#include "core/snapshot_frame.h"

enum class FileCreation { Created, Exists, Failed };

// An open file of the host: a HANDLE, a descriptor.
using HostFile = intptr_t;

// The host's files; `context` goes to every call.
struct SnapshotFileSystem {
  void* context;
  char separator;  // between a folder and a name
  // Makes the folder where it is missing, just before the folder is tried; may
  // be null. A folder that cannot be made shows when its first file cannot be
  // created.
  void (*makeFolder)(void* context, const char* folder);
  // A file made by this call, never one that was there: Exists when the name is
  // taken, Failed with the host's error code on anything else.
  FileCreation (*createNew)(void* context, const char* path, HostFile& file, int& error);
  bool (*write)(void* context, HostFile file, const uint8_t* bytes, size_t size);  // all of them
  bool (*close)(void* context, HostFile file);
  void (*remove)(void* context, const char* path);
};

// An encoded picture of the frame: `size` bytes of scrN.<extension>. Size 0
// where there is none: the .kwv is then written alone.
struct SnapshotPicture {
  const uint8_t* bytes;
  uint32_t size;
  const char* extension;  // "png" or "bmp"
};

// Where the files may go: the folders in order, each searched from the counter.
struct SnapshotPlaces {
  const char* const* folders;
  int folderCount;
  uint32_t namesPerFolder;  // numbers tried in one folder before it counts as full
};

// The longest folder name used; a longer or empty one is a folder that cannot
// be written.
constexpr size_t SnapshotFolderLimit = 4096;
// The folder, a separator, "scr", ten digits, a dot, an extension of up to 8
// letters, the end.
constexpr size_t SnapshotPathSize = SnapshotFolderLimit + 24;

enum class SnapshotOutcome {
  Saved,
  BadFolderName,  // empty or longer than SnapshotFolderLimit, or no folder at all
  CannotCreate,   // a file could not be made: failedPath, error
  CannotWrite,    // both were made, then a write or close failed; both removed
  NamesTaken,     // namesPerFolder numbers tried there, each of them taken
};

// What the last folder tried gave.
struct SnapshotReport {
  SnapshotOutcome outcome;
  const char* folder;
  uint32_t firstNumber;  // the first number tried in that folder
  uint32_t number;       // the last one: the snapshot's own when Saved
  char recordPath[SnapshotPathSize];   // scrN.kwv of `number`
  char picturePath[SnapshotPathSize];  // scrN.<extension>; empty without a picture
  const char* failedPath;  // CannotCreate: recordPath or picturePath
  int error;               // CannotCreate: the host's error code
};

// Writes scrN.kwv (the record of `frame`) and the picture as scrN.<extension>
// under the first number N, from `counter` up, for which both names are free:
// a number whose picture name is taken is skipped like one whose .kwv is, so a
// picture always belongs to the .kwv of its number. Files are only ever
// created new. Every taken number advances the counter; the search in a folder
// ends at the first failure other than a taken name (the folder cannot be
// written; that number stays unused) or after namesPerFolder numbers, and the
// next folder goes on with the same counter. Whatever fails after a file was
// created removes what this call created. After a snapshot the counter is one
// past its number. False when no folder took it.
bool writeSnapshotFiles(const SnapshotFileSystem& files, const SnapshotPlaces& places, const SnapshotFrame& frame,
                        const SnapshotPicture& picture, uint32_t& counter, SnapshotReport& report);
