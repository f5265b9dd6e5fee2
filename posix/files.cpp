#include "posix/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cerrno>
#include <cstring>

bool makeFolders(const std::string& folder, unsigned mode) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
  }
  struct stat info;
  return !folder.empty() && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

SmallFileRead readSmallFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& why,
                            FileKinds kinds) {
  const bool regularOnly = kinds == FileKinds::RegularOnly;
  // O_NONBLOCK: a named pipe in the user's folder must not hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
  if (fd < 0) {
    why = std::strerror(errno);
    return errno == ENOENT ? SmallFileRead::Missing : SmallFileRead::Failed;
  }
  struct stat info;
  SmallFileRead result = SmallFileRead::Read;
  if (::fstat(fd, &info) != 0) {
    why = std::strerror(errno);
    result = SmallFileRead::Failed;
  } else if (S_ISDIR(info.st_mode) || (regularOnly && !S_ISREG(info.st_mode))) {
    why = "not a regular file";
    result = SmallFileRead::NotRegular;
  } else if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > limit) {
    why = "longer than " + std::to_string(limit) + " bytes";
    result = SmallFileRead::TooLong;
  }
  if (result == SmallFileRead::Read) {
    // Read one byte past the limit: the file may have grown since fstat.
    bytes.resize(limit + 1);
    size_t done = 0;
    for (;;) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        if (done == bytes.size()) break;
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        why = std::strerror(errno);
        result = SmallFileRead::Failed;
        break;
      }
    }
    if (result == SmallFileRead::Read && done > limit) {
      why = "longer than " + std::to_string(limit) + " bytes";
      result = SmallFileRead::TooLong;
    }
    bytes.resize(result == SmallFileRead::Read ? done : 0);
  }
  ::close(fd);
  return result;
}

std::string folderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool replaceFileWhole(const std::string& path, const uint8_t* bytes, size_t size, std::string& why) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    why = "cannot write beside " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = writeAll(fd, bytes, size) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    why = "cannot write " + path + ": " + std::strerror(error);
    return false;
  }
  // The rename itself must reach the disk too.
  const int folder = ::open(folderOfPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}
