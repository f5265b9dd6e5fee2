#include "linux/settings_window_files.h"

#include <string>
#include <vector>

#include "posix/files.h"
#include "posix/settings_file_store.h"

namespace {

bool readFile(void*, const char* path, size_t limit, std::vector<uint8_t>& bytes, std::string& why) {
  return readSmallFile(path, limit, bytes, why) == SmallFileRead::Read;
}

bool writeFile(void*, const char* path, const uint8_t* bytes, size_t size, std::string& why) {
  return replaceFileWhole(path, bytes, size, why);
}

bool saveToSettingsFile(void*, const SaverSettings& settings, std::string& why) {
  return saveSettingsFile(settings, why);
}

}  // namespace

UiFiles posixUiFiles() { return UiFiles{nullptr, readFile, writeFile}; }

SettingsWindowHost settingsFileWindowHost() {
  SettingsWindowHost host{};
  host.context = nullptr;
  host.files = posixUiFiles();
  host.saveSettings = saveToSettingsFile;
  return host;
}
