#include "linux/hack_settings.h"

#include <sys/stat.h>

#include <cstdlib>

#include "posix/gradient_loader.h"
#include "posix/settings_file_store.h"
#include "core/settings_store.h"

namespace {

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
  // Only a regular file of the user's: a pipe or a device must not hold the saver up.
  if (!o.gradientFile.empty() && !loadGradient(o.gradientFile, FileKinds::RegularOnly, s.cols1, error)) return false;
  return true;
}

std::string userSettingsPath() { return settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }
