#include "tools/render/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The kernel's own limit on links followed in one name.
constexpr int MaxLinkHops = 40;

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool refuse(const std::string& name, int code, std::string& error) {
  error = "cannot write " + name + ": " + std::strerror(code);
  return false;
}

bool absolutePath(const std::string& path, std::string& absolute) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return false;
  absolute = resolved;
  std::free(resolved);
  return true;
}

void takeIdentity(const struct stat& info, OutputTarget& t) {
  t.exists = true;
  t.type = info.st_mode & S_IFMT;
  t.device = info.st_dev;
  t.inode = info.st_ino;
  t.mode = info.st_mode & 07777;
  t.owner = info.st_uid;
  t.group = info.st_gid;
  t.links = info.st_nlink;
}

// A name that leads nowhere yet: a new file, or a link to one. The links are
// followed by hand, since realpath wants the last one's target to exist.
bool findNewFile(const std::string& name, OutputTarget& t, std::string& error) {
  std::string current = name;
  for (int hop = 0;; ++hop) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return refuse(name, errno, error);
      break;
    }
    if (!S_ISLNK(info.st_mode)) return refuse(name, ENOENT, error);  // came into being meanwhile
    if (hop == MaxLinkHops) return refuse(name, ELOOP, error);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), target, sizeof target);
    if (length < 0) return refuse(name, errno, error);
    if (static_cast<size_t>(length) == sizeof target) return refuse(name, ENAMETOOLONG, error);
    const std::string next(target, static_cast<size_t>(length));
    current = next[0] == '/' ? next : folderOf(current) + "/" + next;
  }
  std::string folder;
  if (!absolutePath(folderOf(current), folder)) return refuse(name, errno, error);
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0) return refuse(name, errno, error);
  if (!S_ISDIR(info.st_mode)) return refuse(name, ENOTDIR, error);
  const std::string base = baseName(current);
  if (base.empty()) return refuse(name, ENOENT, error);
  t.path = (folder == "/" ? "" : folder) + "/" + base;
  return true;
}

}  // namespace

bool findOutputTarget(const std::string& name, OutputTarget& t, std::string& error) {
  t = OutputTarget{};
  t.name = name;
  t.path = name;
  struct stat info;
  if (name == "-") {
    t.kind = TargetKind::StandardOutput;
    if (::fstat(STDOUT_FILENO, &info) != 0) {
      error = "cannot write to standard output: " + std::string(std::strerror(errno));
      return false;
    }
    takeIdentity(info, t);
    return true;
  }
  if (::stat(name.c_str(), &info) != 0) {
    if (errno != ENOENT) return refuse(name, errno, error);
    t.kind = TargetKind::Replaced;
    return findNewFile(name, t, error);
  }
  takeIdentity(info, t);
  if (S_ISDIR(info.st_mode)) {
    error = "cannot write " + name + ": it is a folder";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    // Opened by its own name: links such as /proc/self/fd/1 lead the kernel to
    // a pipe that no path names.
    t.kind = TargetKind::InPlace;
    return true;
  }
  t.kind = TargetKind::Replaced;
  if (!absolutePath(name, t.path)) return refuse(name, errno, error);
  return true;
}

bool sameOutputFile(const OutputTarget& a, const OutputTarget& b) {
  if (a.exists != b.exists) return false;
  if (a.exists) return a.device == b.device && a.inode == b.inode;
  return a.path == b.path;
}
