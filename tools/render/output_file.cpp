#include "tools/render/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// The temporary names of the files being written, for the signal handler:
// fixed storage, since the handler may not allocate.
constexpr int MaxOpenOutputs = 8;
constexpr size_t MaxPathBytes = 4096;
char openTemporaries[MaxOpenOutputs][MaxPathBytes];
volatile sig_atomic_t openTemporaryUsed[MaxOpenOutputs];

void remember(const std::string& temporary) {
  if (temporary.size() >= MaxPathBytes) return;
  for (int i = 0; i < MaxOpenOutputs; ++i) {
    if (openTemporaryUsed[i] == 0) {
      std::memcpy(openTemporaries[i], temporary.c_str(), temporary.size() + 1);
      openTemporaryUsed[i] = 1;
      return;
    }
  }
}

void forget(const std::string& temporary) {
  for (int i = 0; i < MaxOpenOutputs; ++i) {
    if (openTemporaryUsed[i] != 0 && temporary == openTemporaries[i]) openTemporaryUsed[i] = 0;
  }
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool openOutputFile(OutputFile& f, const std::string& path, std::string& error) {
  f = OutputFile{};
  f.path = path;
  if (path == "-") {
    f.stream = stdout;
    return true;
  }
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = "cannot write " + path + ": it is a folder";
    return false;
  }
  // A hidden name beside the final one: the rename then stays on one file system.
  // Cut short so that a name at the file system's limit still leaves room.
  std::string temporary = folderOf(path) + "/." + baseName(path).substr(0, 200) + ".partial-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; the finished file gets the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  f.stream = ::fdopen(fd, "wb");
  if (f.stream == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  }
  f.temporary = temporary;
  remember(temporary);
  return true;
}

bool commitOutputFile(OutputFile& f, std::string& error) {
  if (f.temporary.empty()) {
    const bool ok = f.stream != nullptr && std::fflush(f.stream) == 0 && std::ferror(f.stream) == 0;
    if (!ok) error = "cannot write " + f.path + " to standard output";
    f.stream = nullptr;
    return ok;
  }
  bool ok = true;
  if (f.stream != nullptr) {
    ok = std::ferror(f.stream) == 0;
    ok = std::fclose(f.stream) == 0 && ok;
    f.stream = nullptr;
  }
  if (!ok) {
    error = "cannot write " + f.path + ": " + std::strerror(errno != 0 ? errno : EIO);
  } else if (::rename(f.temporary.c_str(), f.path.c_str()) != 0) {
    error = "cannot write " + f.path + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(f.temporary.c_str());
  forget(f.temporary);
  f.temporary.clear();
  return ok;
}

void discardOutputFile(OutputFile& f) {
  if (f.stream != nullptr && !f.temporary.empty()) std::fclose(f.stream);
  f.stream = nullptr;
  if (!f.temporary.empty()) {
    ::unlink(f.temporary.c_str());
    forget(f.temporary);
    f.temporary.clear();
  }
}

void discardOpenOutputsOnSignal() {
  for (int i = 0; i < MaxOpenOutputs; ++i) {
    if (openTemporaryUsed[i] != 0) ::unlink(openTemporaries[i]);
  }
}
