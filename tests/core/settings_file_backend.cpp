#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "posix/settings_file_store.h"
#include "tests/core/settings_backend.h"
#include "tests/core/settings_file_bytes.h"

namespace {

void put(std::vector<uint8_t>& out, uint64_t value, int width) {
  for (int k = 0; k < width; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

struct Cursor {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  bool ok = true;
};

uint32_t get(Cursor& c, int width) {
  if (c.at + width > c.bytes.size()) {
    c.ok = false;
    return 0;
  }
  uint32_t value = 0;
  for (int k = 0; k < width; ++k) value |= static_cast<uint32_t>(c.bytes[c.at++]) << (8 * k);
  return value;
}

struct TemporaryFolder {
  std::string path;
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::string& folder() {
  static const TemporaryFolder temporary{makeTemporaryFolder()};
  return temporary.path;
}

SettingsFile& storeFile() {
  static SettingsFile file;
  return file;
}

}  // namespace

std::vector<uint8_t> settingsFileBytes(const std::vector<RawValue>& values) {
  const std::string key = "SOFTWARE\\QZ\\Vorlith";
  std::vector<uint8_t> out = {'V', 'L', 'S', 'T'};
  put(out, 1, 2);
  put(out, key.size(), 2);
  out.insert(out.end(), key.begin(), key.end());
  put(out, values.size(), 2);
  for (const RawValue& v : values) {
    put(out, v.name.size(), 1);
    out.insert(out.end(), v.name.begin(), v.name.end());
    put(out, v.type, 4);
    put(out, v.bytes.size(), 4);
    out.insert(out.end(), v.bytes.begin(), v.bytes.end());
  }
  return out;
}

bool parseSettingsFileBytes(const std::vector<uint8_t>& bytes, std::vector<RawValue>& values) {
  Cursor c{bytes};
  const std::string key = "SOFTWARE\\QZ\\Vorlith";
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "VLST", 4) != 0) return false;
  c.at = 4;
  if (get(c, 2) != 1 || get(c, 2) != key.size()) return false;
  if (c.at + key.size() > bytes.size() || std::string(bytes.begin() + c.at, bytes.begin() + c.at + key.size()) != key) {
    return false;
  }
  c.at += key.size();
  const uint32_t count = get(c, 2);
  values.clear();
  for (uint32_t i = 0; c.ok && i < count; ++i) {
    RawValue v;
    const uint32_t nameLength = get(c, 1);
    if (!c.ok || c.at + nameLength > bytes.size()) return false;
    v.name.assign(bytes.begin() + c.at, bytes.begin() + c.at + nameLength);
    c.at += nameLength;
    v.type = get(c, 4);
    const uint32_t length = get(c, 4);
    if (!c.ok || c.at + length > bytes.size()) return false;
    v.bytes.assign(bytes.begin() + c.at, bytes.begin() + c.at + length);
    c.at += length;
    values.push_back(v);
  }
  return c.ok && c.at == bytes.size();
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string makeTemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/vorlith-core-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
  return pattern;
}

std::string backendFilePath() { return folder() + "/config/vorlith/settings.bin"; }

const char* backendName() { return "settings file"; }

void resetBackend() {
  ::unlink(backendFilePath().c_str());
  storeFile() = SettingsFile{};
  storeFile().path = backendFilePath();
}

void putRawValues(const std::vector<RawValue>& values) {
  resetBackend();
  ::mkdir((folder() + "/config").c_str(), 0700);
  ::mkdir((folder() + "/config/vorlith").c_str(), 0700);
  writeFileBytes(backendFilePath(), settingsFileBytes(values));
}

void makeBackendUnreadable() {
  // A regular file where the store's folder should be.
  const std::string blocker = folder() + "/blocker";
  writeFileBytes(blocker, {1});
  storeFile() = SettingsFile{};
  storeFile().path = blocker + "/vorlith/settings.bin";
}

SettingsStore backendStore() { return fileSettingsStore(storeFile()); }

bool getRawValue(const std::string& name, RawValue& value) {
  std::vector<RawValue> values;
  if (!parseSettingsFileBytes(readFileBytes(storeFile().path), values)) return false;
  for (const RawValue& v : values) {
    if (v.name == name) {
      value = v;
      return true;
    }
  }
  return false;
}
