#include "linux/snapshot_files.h"

#include <cstdlib>
#include <vector>

#include "core/snapshot_files.h"
#include "linux/pictures_folder.h"
#include "media/png_bytes.h"
#include "posix/files.h"
#include "posix/snapshot_file_system.h"

bool saveSnapshotFiles(const std::string& folder, const SnapshotFrame& frame, SavedSnapshot& saved,
                       std::string& error) {
  std::vector<uint8_t> png;
  if (!encodePngBytes(png, frame.pixels, frame.width, frame.height, frame.pitch, frame.bottomUp, frame.palette)) {
    error = "cannot make the PNG of a " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + " frame";
    return false;
  }
  const char* folders[] = {folder.c_str()};
  const SnapshotPlaces places{folders, 1, SnapshotNamesTried};
  const SnapshotPicture picture{png.data(), static_cast<uint32_t>(png.size()), "png"};
  // Each save looks from scr0 again, so names freed since are used first.
  uint32_t counter = 0;
  SnapshotReport report;
  if (!writeSnapshotFiles(posixSnapshotFiles(), places, frame, picture, counter, report)) {
    error = snapshotFailureText(report);
    return false;
  }
  saved.snapshotPath = report.recordPath;
  saved.picturePath = report.picturePath;
  return true;
}

bool saveShownFrame(const std::string& folder, const SnapshotFrame& frame, std::string& message) {
  if (folder.empty() || !makeFolders(folder, 0777)) {
    message = "cannot make the snapshot folder " + (folder.empty() ? std::string("(no home folder)") : folder);
    return false;
  }
  SavedSnapshot saved;
  if (!saveSnapshotFiles(folder, frame, saved, message)) return false;
  message = "saved " + saved.snapshotPath + " and " + saved.picturePath;
  return true;
}

std::string userSnapshotFolder() {
  return snapshotFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}
