#include "linux/pictures_folder.h"

#include <sys/stat.h>

#include <cstdint>
#include <sstream>
#include <string_view>
#include <vector>

#include "posix/files.h"

namespace {

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The quoted value after `XDG_PICTURES_DIR=`, its backslash escapes undone;
// false when the line is not such an entry.
bool entryValue(const std::string& line, std::string& value) {
  constexpr std::string_view key = "XDG_PICTURES_DIR=";
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line.compare(at, key.size(), key) != 0) return false;
  at += key.size();
  if (at >= line.size() || line[at] != '"') return false;
  value.clear();
  for (++at; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') return true;
    if (c == '\\' && at + 1 < line.size()) {
      value += line[++at];
    } else {
      value += c;
    }
  }
  return false;  // no closing quote
}

// user-dirs.dirs is a few hundred bytes; anything else there is not read.
constexpr size_t UserDirsLimit = 64 * 1024;

std::string readText(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (readSmallFile(path, UserDirsLimit, bytes, why) != SmallFileRead::Read) return "";
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::string picturesDirFromUserDirs(const std::string& text, const std::string& home) {
  std::string found;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::string value;
    if (!entryValue(line, value)) continue;
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
      if (!home.empty()) found = home + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      found = value;
    }
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

std::string snapshotFolder(const char* xdgPicturesDir, const char* xdgConfigHome, const char* home) {
  const std::string homeDir = isAbsolute(home) ? home : "";
  std::string pictures;
  if (isAbsolute(xdgPicturesDir)) {
    pictures = xdgPicturesDir;
  } else {
    std::string config;
    if (isAbsolute(xdgConfigHome)) {
      config = xdgConfigHome;
    } else if (!homeDir.empty()) {
      config = homeDir + "/.config";
    }
    if (!config.empty()) pictures = picturesDirFromUserDirs(readText(config + "/user-dirs.dirs"), homeDir);
    if (pictures.empty() && !homeDir.empty()) pictures = homeDir + "/Pictures";
  }
  if (pictures.empty()) return "";
  while (pictures.size() > 1 && pictures.back() == '/') pictures.pop_back();
  return (pictures == "/" ? "" : pictures) + "/Vorlith";
}
