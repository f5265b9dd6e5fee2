/*
 * Saves the shown frame as numbered files without overwriting existing ones. A render thread calls
 * saveRequestedSnapshot, which passes a pending request on to saveSnapshot; that encodes the
 * picture, lists the candidate folders and leaves the writing to saveSnapshotIn. The caller owns
 * the counter, so numbering goes on across calls. writeSnapshot takes the same way with one folder
 * and no picture.
 */
#include "windows/snapshot.h"

#include <shlobj.h>

#include <cstring>

#include "windows/snapshot_files_win32.h"
#include "windows/snapshot_picture.h"

namespace {

constexpr char FirstFolder[] = "C:\\";
constexpr char PicturesSubfolder[] = "\\Vorlith";

bool nameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

HANDLE createNew(const char* name) {
  // CREATE_NEW tests and creates in one step, so two writers cannot both get the same name.
  return CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
}

// <Pictures>\Vorlith; false where the Pictures folder is unknown.
bool findPicturesFolder(char folder[MAX_PATH + 1]) {
  char pictures[MAX_PATH];
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, 0, pictures))) return false;
  // sizeof counts the terminating null: 9 bytes here, so a Pictures path of 252 characters just
  // fits the 261 of folder.
  if (std::strlen(pictures) + sizeof PicturesSubfolder > MAX_PATH + 1) return false;
  wsprintfA(folder, "%s%s", pictures, PicturesSubfolder);
  return true;
}

}  // namespace

HANDLE createNextSnapshotFile(const char* nameFormat, uint32_t& counter, uint32_t maxNames) {
  char name[1100];  // wsprintfA writes at most 1024 characters
  for (uint32_t tried = 0; tried < maxNames; ++tried) {
    // The counter moves on even when the name fails. From 3, with 3 and 4 taken, file 5 is made
    // and the counter is left at 6.
    wsprintfA(name, nameFormat, counter++);
    HANDLE file = createNew(name);
    if (file != INVALID_HANDLE_VALUE) return file;
    // No drive, no right to write, a read-only medium: other names fare no better.
    if (!nameTaken(GetLastError())) break;
  }
  return INVALID_HANDLE_VALUE;
}

void writeSnapshot(float cRe, float cIm, const ViewWindow& view, const SaverSettings& settings, uint32_t& counter) {
  const SnapshotFrame frame{.cRe = cRe,
                            .cIm = cIm,
                            .view = view,
                            .model = settings.model,
                            .it = settings.it,
                            .gradient = &settings.cols1,
                            .pixels = nullptr,
                            .width = 0,
                            .height = 0,
                            .pitch = 0,
                            .bottomUp = false,
                            .palette = nullptr};
  const char* folders[] = {"c:\\"};
  saveSnapshotIn(folders, 1, frame, SnapshotPicture{nullptr, 0, nullptr}, counter);
}

bool saveSnapshotIn(const char* const folders[], int folderCount, const SnapshotFrame& frame,
                    const SnapshotPicture& picture, uint32_t& counter) {
  const SnapshotPlaces places{folders, folderCount, SnapshotNamesPerCall};
  SnapshotReport report;
  return writeSnapshotFiles(win32SnapshotFiles(), places, frame, picture, counter, report);
}

void saveSnapshot(const SnapshotFrame& frame, uint32_t& counter) {
  EncodedPicture encoded{SnapshotPicture{nullptr, 0, nullptr}, nullptr};
  encodeSnapshotPicture(frame, encoded);

  char pictures[MAX_PATH + 1];
  const char* folders[] = {FirstFolder, pictures};
  // A count of 1 keeps the second entry out of use while its buffer is unfilled.
  const int folderCount = findPicturesFolder(pictures) ? 2 : 1;
  saveSnapshotIn(folders, folderCount, frame, encoded.picture, counter);
  // Not before the save, which still reads the picture's bytes from this memory.
  releaseEncodedPicture(encoded);
}

void saveRequestedSnapshot(SaverRun& run, const RunScreen& screen, uint32_t& counter) {
  if (takeSnapshotRequest(run)) saveSnapshot(shownFrame(run, screen), counter);
}
