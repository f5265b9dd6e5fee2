#include "core/snapshot_files.h"

#include <cstring>

#include "core/snapshot_record.h"
#include "engine/model_info.h"

namespace {

// A path being put together; `at` never passes the end of `text`.
struct PathText {
  char* text;
  size_t at;
};

void append(PathText& p, const char* s) {
  while (*s && p.at + 1 < SnapshotPathSize) p.text[p.at++] = *s++;
  p.text[p.at] = '\0';
}

void appendNumber(PathText& p, uint32_t n) {
  char digits[11];
  char* first = digits + sizeof digits - 1;
  *first = '\0';
  do {
    *--first = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  append(p, first);
}

// folder<separator>scr<n>.<extension>, no separator doubled.
void snapshotPath(char out[SnapshotPathSize], const char* folder, char separator, uint32_t n, const char* extension) {
  PathText p{out, 0};
  out[0] = '\0';
  append(p, folder);
  if (p.at > 0 && out[p.at - 1] != separator) {
    const char joint[2] = {separator, '\0'};
    append(p, joint);
  }
  append(p, "scr");
  appendNumber(p, n);
  append(p, ".");
  append(p, extension);
}

bool writeRecord(const SnapshotFileSystem& files, HostFile file, const SnapshotFrame& frame) {
  uint8_t bytes[SnapshotMaxSize];
  const SnapshotLayout layout =
      buildSnapshotRecord(bytes, frame.cRe, frame.cIm, modelInfo(frame.model), frame.it, frame.view, *frame.gradient);
  // Piece by piece, each with one write, as the record is laid out.
  for (const SnapshotPiece& piece : layout.pieces) {
    if (!files.write(files.context, file, bytes + piece.offset, piece.length)) return false;
  }
  return true;
}

struct CreatedFiles {
  HostFile record, picture;
};

enum class Attempt { Created, Taken, Failed };

// Both files of report.number, or neither.
Attempt createPair(const SnapshotFileSystem& files, bool withPicture, SnapshotReport& report, CreatedFiles& created) {
  report.error = 0;
  switch (files.createNew(files.context, report.recordPath, created.record, report.error)) {
    case FileCreation::Created: break;
    case FileCreation::Exists: return Attempt::Taken;
    case FileCreation::Failed: report.failedPath = report.recordPath; return Attempt::Failed;
  }
  if (!withPicture) return Attempt::Created;
  const FileCreation picture = files.createNew(files.context, report.picturePath, created.picture, report.error);
  if (picture == FileCreation::Created) return Attempt::Created;
  // The empty .kwv just made is ours; without its picture the number is not used.
  files.close(files.context, created.record);
  files.remove(files.context, report.recordPath);
  if (picture == FileCreation::Exists) return Attempt::Taken;
  report.failedPath = report.picturePath;
  return Attempt::Failed;
}

bool writePair(const SnapshotFileSystem& files, const CreatedFiles& created, bool withPicture,
               const SnapshotFrame& frame, const SnapshotPicture& picture) {
  bool written = writeRecord(files, created.record, frame);
  written = files.close(files.context, created.record) && written;
  if (withPicture) {
    written = written && files.write(files.context, created.picture, picture.bytes, picture.size);
    written = files.close(files.context, created.picture) && written;
  }
  return written;
}

// One folder's search, from the counter.
bool saveInFolder(const SnapshotFileSystem& files, uint32_t namesPerFolder, const SnapshotFrame& frame,
                  const SnapshotPicture& picture, uint32_t& counter, SnapshotReport& report) {
  const bool withPicture = picture.size > 0;
  report.firstNumber = counter;
  report.number = counter;
  const size_t length = std::strlen(report.folder);
  if (length == 0 || length > SnapshotFolderLimit) {
    report.outcome = SnapshotOutcome::BadFolderName;
    return false;
  }
  if (files.makeFolder) files.makeFolder(files.context, report.folder);
  report.outcome = SnapshotOutcome::NamesTaken;
  for (uint32_t tried = 0; tried < namesPerFolder; ++tried) {
    report.number = counter;
    snapshotPath(report.recordPath, report.folder, files.separator, counter, "kwv");
    if (withPicture) snapshotPath(report.picturePath, report.folder, files.separator, counter, picture.extension);
    CreatedFiles created{};
    switch (createPair(files, withPicture, report, created)) {
      case Attempt::Taken:
        ++counter;
        continue;
      case Attempt::Failed:
        // No right to write, a read-only medium, no such folder: other names fare no better.
        report.outcome = SnapshotOutcome::CannotCreate;
        return false;
      case Attempt::Created: break;
    }
    if (!writePair(files, created, withPicture, frame, picture)) {
      files.remove(files.context, report.recordPath);
      if (withPicture) files.remove(files.context, report.picturePath);
      report.outcome = SnapshotOutcome::CannotWrite;
      return false;
    }
    ++counter;
    report.outcome = SnapshotOutcome::Saved;
    return true;
  }
  return false;
}

}  // namespace

bool writeSnapshotFiles(const SnapshotFileSystem& files, const SnapshotPlaces& places, const SnapshotFrame& frame,
                        const SnapshotPicture& picture, uint32_t& counter, SnapshotReport& report) {
  report.outcome = SnapshotOutcome::BadFolderName;
  report.folder = "";
  report.firstNumber = report.number = counter;
  report.recordPath[0] = report.picturePath[0] = '\0';
  report.failedPath = nullptr;
  report.error = 0;
  for (int f = 0; f < places.folderCount; ++f) {
    report.folder = places.folders[f];
    report.recordPath[0] = report.picturePath[0] = '\0';
    report.failedPath = nullptr;
    if (saveInFolder(files, places.namesPerFolder, frame, picture, counter, report)) return true;
  }
  return false;
}
