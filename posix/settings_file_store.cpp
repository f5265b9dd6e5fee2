#include "posix/settings_file_store.h"

#include "posix/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char Magic[4] = {'V', 'L', 'S', 'T'};
constexpr uint16_t FormatVersion = 1;
constexpr char KeyPath[] = "SOFTWARE\\QZ\\Vorlith";
// Far above what the settings need; a bigger file is not ours.
constexpr size_t MaxFileSize = 1 << 20;

struct ByteReader {
  const uint8_t* next;
  size_t left;
};

bool take(ByteReader& r, void* out, size_t n) {
  if (n > r.left) return false;
  if (n != 0) std::memcpy(out, r.next, n);
  r.next += n;
  r.left -= n;
  return true;
}

bool takeNumber(ByteReader& r, size_t width, uint32_t& value) {
  uint8_t bytes[4];
  if (!take(r, bytes, width)) return false;
  value = 0;
  for (size_t k = 0; k < width; ++k) value |= static_cast<uint32_t>(bytes[k]) << (8 * k);
  return true;
}

void putNumber(std::vector<uint8_t>& out, size_t width, uint32_t value) {
  for (size_t k = 0; k < width; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

void putBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

std::vector<uint8_t> encodeSettingsFile(const std::vector<SettingsFileValue>& values) {
  std::vector<uint8_t> out;
  putBytes(out, Magic, 4);
  putNumber(out, 2, FormatVersion);
  putNumber(out, 2, sizeof KeyPath - 1);
  putBytes(out, KeyPath, sizeof KeyPath - 1);
  putNumber(out, 2, static_cast<uint32_t>(values.size()));
  for (const SettingsFileValue& value : values) {
    putNumber(out, 1, static_cast<uint32_t>(value.name.size()));
    putBytes(out, value.name.data(), value.name.size());
    putNumber(out, 4, value.type);
    putNumber(out, 4, static_cast<uint32_t>(value.data.size()));
    putBytes(out, value.data.data(), value.data.size());
  }
  return out;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string why;
  return readSmallFile(path, MaxFileSize, bytes, why) == SmallFileRead::Read;
}

// Value names compare without regard to ASCII case, as registry names do.
bool sameName(const std::string& a, const char* b) {
  const size_t length = std::strlen(b);
  if (a.size() != length) return false;
  for (size_t k = 0; k < length; ++k) {
    unsigned char x = static_cast<unsigned char>(a[k]);
    unsigned char y = static_cast<unsigned char>(b[k]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

SettingsFileValue* findValue(SettingsFile& file, const char* name) {
  for (SettingsFileValue& value : file.values) {
    if (sameName(value.name, name)) return &value;
  }
  return nullptr;
}

void openFile(void* context) {
  SettingsFile& file = *static_cast<SettingsFile*>(context);
  file.values.clear();
  file.changed = false;
  file.failure.clear();
  file.isOpen = !file.path.empty() && makeFolders(folderOfPath(file.path), 0700);
  if (!file.isOpen) {
    file.failure = file.path.empty() ? "no settings file (neither XDG_CONFIG_HOME nor HOME is set)"
                                     : "cannot make the folder of " + file.path;
  }
  if (!file.isOpen) return;
  std::vector<uint8_t> bytes;
  // A missing or damaged file is an empty store; the next save replaces it.
  if (!readWholeFile(file.path, bytes) || !decodeSettingsFile(bytes, file.values)) file.values.clear();
}

bool readFileValue(void* context, const char* name, void* buffer, uint32_t capacity, uint32_t* length) {
  SettingsFile& file = *static_cast<SettingsFile*>(context);
  if (!file.isOpen) return false;
  const SettingsFileValue* value = findValue(file, name);
  if (value == nullptr || value->data.size() > capacity) return false;
  if (!value->data.empty()) std::memcpy(buffer, value->data.data(), value->data.size());
  *length = static_cast<uint32_t>(value->data.size());
  return true;
}

void writeFileValue(void* context, const char* name, const void* data, uint32_t length) {
  SettingsFile& file = *static_cast<SettingsFile*>(context);
  const size_t nameLength = std::strlen(name);
  if (!file.isOpen || nameLength == 0 || nameLength > 255) return;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  SettingsFileValue* value = findValue(file, name);
  if (value == nullptr) {
    file.values.push_back(SettingsFileValue{name, SettingsValueTypeBinary, {}});
    value = &file.values.back();
  }
  value->type = SettingsValueTypeBinary;
  value->data.assign(bytes, bytes + length);
  file.changed = true;
}

void closeFile(void* context) {
  SettingsFile& file = *static_cast<SettingsFile*>(context);
  if (file.isOpen && file.changed) {
    const std::vector<uint8_t> bytes = encodeSettingsFile(file.values);
    std::string why;
    if (!replaceFileWhole(file.path, bytes.data(), bytes.size(), why)) file.failure = why;
  }
  file.values.clear();
  file.isOpen = false;
  file.changed = false;
}

}  // namespace

bool decodeSettingsFile(const std::vector<uint8_t>& bytes, std::vector<SettingsFileValue>& values) {
  ByteReader r{bytes.data(), bytes.size()};
  char magic[4];
  uint32_t version = 0;
  uint32_t keyLength = 0;
  if (!take(r, magic, 4) || std::memcmp(magic, Magic, 4) != 0) return false;
  if (!takeNumber(r, 2, version) || version != FormatVersion) return false;
  if (!takeNumber(r, 2, keyLength) || keyLength != sizeof KeyPath - 1) return false;
  char key[sizeof KeyPath - 1];
  if (!take(r, key, keyLength) || std::memcmp(key, KeyPath, keyLength) != 0) return false;
  uint32_t count = 0;
  if (!takeNumber(r, 2, count)) return false;
  std::vector<SettingsFileValue> parsed;
  for (uint32_t v = 0; v < count; ++v) {
    uint32_t nameLength = 0;
    uint32_t dataLength = 0;
    SettingsFileValue value;
    if (!takeNumber(r, 1, nameLength) || nameLength == 0) return false;
    value.name.resize(nameLength);
    if (!take(r, value.name.data(), nameLength)) return false;
    if (!takeNumber(r, 4, value.type) || !takeNumber(r, 4, dataLength)) return false;
    if (dataLength > r.left) return false;
    value.data.resize(dataLength);
    take(r, value.data.data(), dataLength);
    parsed.push_back(std::move(value));
  }
  if (r.left != 0) return false;
  values = std::move(parsed);
  return true;
}

SettingsStore fileSettingsStore(SettingsFile& file) {
  return SettingsStore{&file, openFile, readFileValue, writeFileValue, closeFile};
}

std::string settingsFilePath(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    return std::string(xdgConfigHome) + "/vorlith/settings.bin";
  }
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/vorlith/settings.bin";
  return {};
}

void loadPlatformSettings(SaverSettings& s) {
  SettingsFile file;
  file.path = settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  loadSettings(s, fileSettingsStore(file));
}

void savePlatformSettings(const SaverSettings& s) {
  std::string why;
  saveSettingsFile(s, why);
}

bool saveSettingsFile(const SaverSettings& s, std::string& why) {
  SettingsFile file;
  file.path = settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  saveSettings(s, fileSettingsStore(file));
  why = file.failure;
  return why.empty();
}
