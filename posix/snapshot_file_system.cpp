#include "posix/snapshot_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix/files.h"

namespace {

FileCreation createNew(void*, const char* path, HostFile& file, int& error) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    file = fd;
    return FileCreation::Created;
  }
  error = errno;
  // O_EXCL: a name taken by anything, a dangling link or a folder included.
  return errno == EEXIST ? FileCreation::Exists : FileCreation::Failed;
}

bool write(void*, HostFile file, const uint8_t* bytes, size_t size) {
  return writeAll(static_cast<int>(file), bytes, size);
}

bool close(void*, HostFile file) { return ::close(static_cast<int>(file)) == 0; }

void remove(void*, const char* path) { ::unlink(path); }

}  // namespace

SnapshotFileSystem posixSnapshotFiles() { return SnapshotFileSystem{nullptr, '/', nullptr, createNew, write, close, remove}; }

std::string snapshotFailureText(const SnapshotReport& report) {
  const std::string folder = report.folder;
  switch (report.outcome) {
    case SnapshotOutcome::Saved: return "";
    case SnapshotOutcome::BadFolderName: return "cannot save into the folder \"" + folder + "\": its name is empty or too long";
    case SnapshotOutcome::CannotCreate:
      return "cannot create " + std::string(report.failedPath) + ": " + std::strerror(report.error);
    case SnapshotOutcome::CannotWrite: {
      std::string text = "cannot write " + std::string(report.recordPath);
      if (report.picturePath[0] != '\0') {
        const char* extension = std::strrchr(report.picturePath, '.');
        text += std::string(" and ") + extension;
      }
      return text;
    }
    case SnapshotOutcome::NamesTaken:
      return "every name from scr" + std::to_string(report.firstNumber) + " to scr" + std::to_string(report.number) +
             " is taken in " + folder;
  }
  return "";
}
