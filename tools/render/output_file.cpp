#include "tools/render/output_file.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/render/interrupted_run.h"

namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The finished temporary file's bytes into the existing file, from its start.
// The temporary name goes first: should the copy be cut short, nothing of it is left.
bool copyIntoPlace(OutputFile& f, std::string& error) {
  const int from = ::open(f.temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (from >= 0) {
    ::unlink(f.temporary.c_str());
    forgetTemporary(f.temporary);
  }
  if (from < 0 || ::ftruncate(f.inPlace, 0) != 0) {
    error = outputFailure(f, errno);
    if (from >= 0) ::close(from);
    return false;
  }
  static constexpr size_t ChunkBytes = size_t{1} << 20;
  std::vector<char> chunk(ChunkBytes);
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(from, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = outputFailure(f, errno);
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = ::write(f.inPlace, chunk.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        error = outputFailure(f, put < 0 ? errno : EIO);
        ok = false;
      } else {
        done += put;
      }
    }
    if (!ok) break;
  }
  ::close(from);
  if (::close(f.inPlace) != 0 && ok) {
    error = outputFailure(f, errno);
    ok = false;
  }
  f.inPlace = -1;
  return ok;
}

// An existing regular file: refused where the user could not write it; the
// temporary file gets its owner, group and permission bits, else the bytes
// will be copied into it.
bool keepWhatTheFileHad(OutputFile& f, const OutputTarget& t, int temporaryFd, std::string& error) {
  // No truncation: the file keeps its bytes until the run is complete.
  f.inPlace = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (f.inPlace < 0) {
    error = "cannot write " + f.name + ": " + std::strerror(errno);
    return false;
  }
  const bool owned = ::fchown(temporaryFd, t.owner, t.group) == 0;
  ::fchmod(temporaryFd, t.mode & 01777);
  if (owned && t.links == 1) {
    ::close(f.inPlace);
    f.inPlace = -1;
  }
  return true;
}

bool openTemporary(OutputFile& f, const OutputTarget& target, std::string& error) {
  // A hidden name beside the final file: the rename then stays on one file
  // system. Cut short so that a name at the file system's limit still leaves room.
  std::string temporary = folderOf(f.path) + "/." + baseName(f.path).substr(0, 200) + ".partial-XXXXXX";
  if (temporary.size() >= MaxTemporaryPathBytes) {
    error = "cannot write " + f.name + ": " + std::strerror(ENAMETOOLONG);
    return false;
  }
  int fd = -1;
  {
    // Made and noted at once, so that an ending signal's clean-up knows it.
    const FileWork work;
    fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
      error = "cannot write " + f.name + ": " + std::strerror(errno);
      return false;
    }
    if (!noteTemporary(temporary)) {
      ::close(fd);
      ::unlink(temporary.c_str());
      error = "cannot write " + f.name + ": too many outputs";
      return false;
    }
  }
  f.temporary = temporary;
  if (target.exists) {
    if (!keepWhatTheFileHad(f, target, fd, error)) {
      ::close(fd);
      discardOutputFile(f);
      return false;
    }
  } else {
    // mkstemp makes the file private; a new file gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  f.stream = ::fdopen(fd, "wb");
  if (f.stream == nullptr) {
    error = "cannot write " + f.name + ": " + std::strerror(errno);
    ::close(fd);
    discardOutputFile(f);
    return false;
  }
  f.ownsStream = true;
  return true;
}

// A socket file takes no open(); a reader listening on it gets a connection.
int connectToSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int code = errno;
    ::close(fd);
    errno = code;
    return -1;
  }
  return fd;
}

bool openInPlace(OutputFile& f, const OutputTarget& t, std::string& error) {
  const int fd = t.type == S_IFSOCK ? connectToSocket(t.path)
                                    : ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = "cannot write " + f.name + ": " + std::strerror(errno);
    return false;
  }
  f.stream = ::fdopen(fd, "wb");
  if (f.stream == nullptr) {
    error = "cannot write " + f.name + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  f.ownsStream = true;
  return true;
}

}  // namespace

bool openOutputFile(OutputFile& f, const OutputTarget& target, std::string& error) {
  f = OutputFile{};
  f.name = target.name;
  f.path = target.path;
  switch (target.kind) {
    case TargetKind::StandardOutput: f.stream = stdout; return true;
    case TargetKind::InPlace: return openInPlace(f, target, error);
    case TargetKind::Replaced: return openTemporary(f, target, error);
  }
  return false;
}

std::string cannotWrite(const OutputFile& f) {
  return f.name == "-" ? "cannot write to standard output" : "cannot write " + f.name;
}

std::string outputFailure(const OutputFile& f, int code) {
  return cannotWrite(f) + ": " + std::strerror(code != 0 ? code : EIO);
}

bool writeOutputBytes(OutputFile& f, const void* bytes, size_t size, std::string& error) {
  errno = 0;
  if (std::fwrite(bytes, 1, size, f.stream) == size) return true;
  error = outputFailure(f, errno);
  return false;
}

bool commitOutputFile(OutputFile& f, std::string& error) {
  bool ok = true;
  if (f.stream != nullptr) {
    errno = 0;
    ok = std::fflush(f.stream) == 0 && std::ferror(f.stream) == 0;
    if (!ok) error = outputFailure(f, errno);
    if (f.ownsStream) {
      errno = 0;
      if (std::fclose(f.stream) != 0 && ok) {
        error = outputFailure(f, errno);
        ok = false;
      }
    }
    f.stream = nullptr;
  }
  if (ok && f.inPlace >= 0) {
    // An ending signal waits for the file to be whole again.
    const FileWork work;
    ok = copyIntoPlace(f, error);
  } else if (ok && !f.temporary.empty()) {
    const FileWork work;
    if (::rename(f.temporary.c_str(), f.path.c_str()) == 0) {
      forgetTemporary(f.temporary);
    } else {
      error = outputFailure(f, errno);
      ok = false;
    }
  }
  if (f.inPlace >= 0) ::close(f.inPlace);
  f.inPlace = -1;
  if (!ok && !f.temporary.empty()) ::unlink(f.temporary.c_str());
  if (!f.temporary.empty()) forgetTemporary(f.temporary);
  f.temporary.clear();
  return ok;
}

void discardOutputFile(OutputFile& f) {
  if (f.stream != nullptr) {
    // What is still buffered stays out of a pipe or a device: the run failed.
    __fpurge(f.stream);
    if (f.ownsStream) std::fclose(f.stream);
  }
  f.stream = nullptr;
  if (f.inPlace >= 0) ::close(f.inPlace);
  f.inPlace = -1;
  if (!f.temporary.empty()) {
    ::unlink(f.temporary.c_str());
    forgetTemporary(f.temporary);
    f.temporary.clear();
  }
}
