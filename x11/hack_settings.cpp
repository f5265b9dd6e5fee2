#include "x11/hack_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gradient/gradient_file.h"
#include "core/settings_file_store.h"
#include "core/settings_store.h"

namespace {

// The gradient record of `path`: 2060 bytes, no more.
bool readGradientFile(const std::string& path, Gradient& gradient, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> bytes(sizeof(Gradient) + 1);
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = "cannot read " + path;
    return false;
  }
  if (n > sizeof(Gradient)) {
    error = "gradient file " + path + " holds more than 2060 bytes; a gradient record is 2060 bytes";
    return false;
  }
  std::string why;
  if (!readGradientRecord(bytes.data(), n, gradient, why)) {
    error = "gradient file " + path + " " + why;
    return false;
  }
  return true;
}

bool isFile(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool resolveHackSettings(const HackOptions& o, const std::string& settingsPath, SaverSettings& s,
                         std::string& error) {
  s = SaverSettings{};
  // Only an existing file is opened: opening the store creates its folder.
  if (isFile(settingsPath)) {
    SettingsFile file;
    file.path = settingsPath;
    loadSettings(s, fileSettingsStore(file));
  }
  if (o.model) s.model = *o.model;
  if (o.iterations) s.it = *o.iterations;
  if (o.zoom) s.zoom = *o.zoom;
  if (o.reSpeed) s.s_re = *o.reSpeed;
  if (o.imSpeed) s.s_im = *o.imSpeed;
  if (o.reAmplitude) s.a_re = *o.reAmplitude;
  if (o.imAmplitude) s.a_im = *o.imAmplitude;
  if (!o.gradientFile.empty() && !readGradientFile(o.gradientFile, s.cols1, error)) return false;
  return true;
}

std::string userSettingsPath() { return settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }
