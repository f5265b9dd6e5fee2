#pragma once
// The settings store away from Windows: one file that holds the same key and
// named binary values as the registry does on Windows.
//
// File layout, all numbers little-endian:
//   4 bytes   magic "VLST"
//   u16       format version, 1
//   u16       length K of the key path, then K bytes: SOFTWARE\QZ\Vorlith
//   u16       number of values V, then V values, each:
//     u8        length N of the name (1..255), then N bytes of name
//     u32       type (3: binary; every value is written as binary)
//     u32       length D of the data, then D bytes of data
//   nothing after the last value.
// A file that breaks this layout (truncated, bad magic, wrong key, trailing
// bytes) holds no values. Saves write a temporary file in the same folder,
// flush it to disk and rename it over the old one, so a crash never leaves a
// half-written store.
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings_store.h"

constexpr uint32_t SettingsValueTypeBinary = 3;

struct SettingsFileValue {
  std::string name;
  uint32_t type;
  std::vector<uint8_t> data;
};

struct SettingsFile {
  std::string path;  // the file; its folder is created when the store opens
  bool isOpen = false;
  bool changed = false;
  std::vector<SettingsFileValue> values;
  std::string failure;  // why the last open or save failed; empty when it did not
};

// The values of a settings file's bytes; false, with `values` untouched, when
// the bytes break the layout above.
bool decodeSettingsFile(const std::vector<uint8_t>& bytes, std::vector<SettingsFileValue>& values);

// A store over `file`; the record must outlive the store.
SettingsStore fileSettingsStore(SettingsFile& file);

// $XDG_CONFIG_HOME/vorlith/settings.bin when that is an absolute path, else
// $HOME/.config/vorlith/settings.bin; empty when neither is usable.
std::string settingsFilePath(const char* xdgConfigHome, const char* home);

// saveSettings into this user's settings file; false with a one-line reason
// when the folder or the file cannot be written (the old file is then kept).
bool saveSettingsFile(const SaverSettings& s, std::string& why);
