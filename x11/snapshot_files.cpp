#include "x11/snapshot_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/model_info.h"
#include "core/posix_files.h"
#include "core/snapshot_record.h"
#include "media/png_writer.h"

namespace {

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The file of `path`, made here: never one that was there before.
int createNew(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }

// The snapshot's pieces in order, as the Windows saver writes them.
bool writeSnapshot(int fd, const ShownFrame& frame) {
  uint8_t bytes[SnapshotMaxSize];
  const SnapshotLayout layout = buildSnapshotRecord(bytes, frame.cRe, frame.cIm, modelInfo(frame.model), frame.it,
                                                    frame.view, *frame.gradient);
  for (const SnapshotPiece& piece : layout.pieces) {
    if (!writeAll(fd, bytes + piece.offset, piece.length)) return false;
  }
  return true;
}

// Takes `fd` over and closes it.
bool writePicture(int fd, const ShownFrame& frame) {
  std::FILE* out = ::fdopen(fd, "wb");
  if (out == nullptr) {
    ::close(fd);
    return false;
  }
  PngWriter png;
  bool ok = openPngWriter(png, out, frame.width, frame.height, frame.palette);
  if (ok) {
    ok = writePngRows(png, frame.indices, frame.pitch, frame.height);
    ok = closePngWriter(png) && ok;
  }
  return std::fclose(out) == 0 && ok;
}

}  // namespace

bool saveSnapshotFiles(const std::string& folder, const ShownFrame& frame, SavedSnapshot& saved,
                       std::string& error) {
  for (uint32_t n = 0; n < SnapshotNamesTried; ++n) {
    const std::string base = folder + "/scr" + std::to_string(n);
    const std::string snapshot = base + ".kwv";
    const std::string picture = base + ".png";
    if (exists(snapshot) || exists(picture)) continue;
    const int snapshotFd = createNew(snapshot);
    if (snapshotFd < 0) {
      if (errno == EEXIST) continue;  // taken between the look and the open
      error = "cannot create " + snapshot + ": " + std::strerror(errno);
      return false;
    }
    const int pictureFd = createNew(picture);
    if (pictureFd < 0) {
      const int why = errno;
      ::close(snapshotFd);
      ::unlink(snapshot.c_str());
      if (why == EEXIST) continue;
      error = "cannot create " + picture + ": " + std::strerror(why);
      return false;
    }
    const bool snapshotWritten = writeSnapshot(snapshotFd, frame);
    const bool snapshotClosed = ::close(snapshotFd) == 0;
    const bool pictureWritten = writePicture(pictureFd, frame);
    if (!snapshotWritten || !snapshotClosed || !pictureWritten) {
      ::unlink(snapshot.c_str());
      ::unlink(picture.c_str());
      error = "cannot write " + base + ".kwv and .png";
      return false;
    }
    saved.snapshotPath = snapshot;
    saved.picturePath = picture;
    return true;
  }
  error = "every name from scr0 to scr" + std::to_string(SnapshotNamesTried - 1) + " is taken in " + folder;
  return false;
}
