#include "host/snapshot.h"

#include <shlobj.h>

#include <cstring>

#include "engine/model_info.h"
#include "engine/view.h"
#include "host/mode_engine.h"
#include "host/render_context.h"
#include "core/saver_settings.h"
#include "host/snapshot_picture.h"
#include "core/snapshot_record.h"

namespace {

constexpr char FirstFolder[] = "C:\\";
constexpr char PicturesSubfolder[] = "\\Vorlith";
constexpr size_t LongestFolder = MAX_PATH;
// The folder, a backslash, "scr", ten digits, a dot, three letters, the end.
constexpr size_t NameSize = LongestFolder + 24;

bool nameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

HANDLE createNew(const char* name) {
  return CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
}

void writeAll(HANDLE file, const uint8_t* bytes, uint32_t size) {
  DWORD written = 0;
  WriteFile(file, bytes, size, &written, nullptr);
}

void writeRecord(HANDLE file, float cRe, float cIm, const ViewWindow& view) {
  uint8_t bytes[SnapshotMaxSize];
  const SnapshotLayout layout =
      buildSnapshotRecord(bytes, cRe, cIm, modelInfo(settings.model), settings.it, view, settings.cols1);
  for (const SnapshotPiece& piece : layout.pieces) writeAll(file, bytes + piece.offset, piece.length);
}

// folder\scr<n>.<extension>; false when the folder name is too long.
bool snapshotName(char name[NameSize], const char* folder, uint32_t n, const char* extension) {
  const size_t length = std::strlen(folder);
  if (length == 0 || length > LongestFolder) return false;
  const char* separator = folder[length - 1] == '\\' ? "" : "\\";
  wsprintfA(name, "%s%sscr%u.%s", folder, separator, n, extension);
  return true;
}

struct SnapshotFiles {
  HANDLE record;
  HANDLE picture;  // INVALID_HANDLE_VALUE when there is no picture to write
};

enum class Attempt { Created, Taken, Refused };

// Both files of number n, or neither.
Attempt createPair(const char* folder, uint32_t n, const char* pictureExtension, SnapshotFiles& files) {
  char record[NameSize], picture[NameSize];
  if (!snapshotName(record, folder, n, "kwv")) return Attempt::Refused;
  if (pictureExtension && !snapshotName(picture, folder, n, pictureExtension)) return Attempt::Refused;
  files.record = createNew(record);
  if (files.record == INVALID_HANDLE_VALUE) return nameTaken(GetLastError()) ? Attempt::Taken : Attempt::Refused;
  files.picture = INVALID_HANDLE_VALUE;
  if (!pictureExtension) return Attempt::Created;
  files.picture = createNew(picture);
  if (files.picture != INVALID_HANDLE_VALUE) return Attempt::Created;
  const DWORD error = GetLastError();
  // The empty .kwv just made is ours; without its picture the number is not used.
  CloseHandle(files.record);
  DeleteFileA(record);
  return nameTaken(error) ? Attempt::Taken : Attempt::Refused;
}

bool createNextPair(const char* folder, const char* pictureExtension, uint32_t& counter, SnapshotFiles& files) {
  for (uint32_t tried = 0; tried < SnapshotNamesPerCall; ++tried) {
    switch (createPair(folder, counter, pictureExtension, files)) {
      case Attempt::Created:
        ++counter;
        return true;
      case Attempt::Taken:
        ++counter;
        break;
      case Attempt::Refused:
        // No right to write, a read-only medium, no such folder: other names fare no better.
        return false;
    }
  }
  return false;
}

// <Pictures>\Vorlith; false where the Pictures folder is unknown.
bool findPicturesFolder(char folder[LongestFolder + 1]) {
  char pictures[MAX_PATH];
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, 0, pictures))) return false;
  if (std::strlen(pictures) + sizeof PicturesSubfolder > LongestFolder + 1) return false;
  wsprintfA(folder, "%s%s", pictures, PicturesSubfolder);
  return true;
}

}  // namespace

HANDLE createNextSnapshotFile(const char* nameFormat, uint32_t& counter, uint32_t maxNames) {
  char name[1100];  // wsprintfA writes at most 1024 characters
  for (uint32_t tried = 0; tried < maxNames; ++tried) {
    wsprintfA(name, nameFormat, counter++);
    HANDLE file = createNew(name);
    if (file != INVALID_HANDLE_VALUE) return file;
    // No drive, no right to write, a read-only medium: other names fare no better.
    if (!nameTaken(GetLastError())) break;
  }
  return INVALID_HANDLE_VALUE;
}

void writeSnapshot(float cRe, float cIm) {
  HANDLE file = createNextSnapshotFile("c:\\scr%u.kwv", renderContext.snapshotCounter,
                                       SnapshotNamesPerCall);
  if (file == INVALID_HANDLE_VALUE) return;
  writeRecord(file, cRe, cIm, modeEngine.view);
  CloseHandle(file);
}

bool saveSnapshotIn(const char* const folders[], int folderCount, const SnapshotFrame& frame,
                    const SnapshotPicture& picture) {
  const char* pictureExtension = picture.size > 0 ? picture.extension : nullptr;
  for (int f = 0; f < folderCount; ++f) {
    // Fails harmlessly where the folder is there already.
    CreateDirectoryA(folders[f], nullptr);
    SnapshotFiles files;
    if (!createNextPair(folders[f], pictureExtension, renderContext.snapshotCounter, files)) continue;
    writeRecord(files.record, frame.cRe, frame.cIm, frame.view);
    CloseHandle(files.record);
    if (files.picture != INVALID_HANDLE_VALUE) {
      writeAll(files.picture, picture.bytes, picture.size);
      CloseHandle(files.picture);
    }
    return true;
  }
  return false;
}

void saveSnapshot(const SnapshotFrame& frame) {
  EncodedPicture encoded{SnapshotPicture{nullptr, 0, nullptr}, nullptr};
  encodeSnapshotPicture(frame, encoded);

  char pictures[LongestFolder + 1];
  const char* folders[] = {FirstFolder, pictures};
  const int folderCount = findPicturesFolder(pictures) ? 2 : 1;
  saveSnapshotIn(folders, folderCount, frame, encoded.picture);
  releaseEncodedPicture(encoded);
}
