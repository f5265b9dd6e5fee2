#include <windows.h>

#include <string>

#include "windows/settings_registry_store.h"
#include "tests/core/settings_backend.h"

namespace {

// A key of this test program's own, so tests never touch the saver's settings
// and programs running side by side keep apart.
const std::string& testKey() {
  static const std::string key = "SOFTWARE\\QZ\\VorlithTest\\" + std::to_string(GetCurrentProcessId());
  return key;
}

RegistryPlace& place() {
  static RegistryPlace p{nullptr, nullptr};
  return p;
}

void deleteTestKey() {
  RegDeleteKeyA(HKEY_CURRENT_USER, testKey().c_str());
}

struct KeyRemover {
  ~KeyRemover() {
    deleteTestKey();
    RegDeleteKeyA(HKEY_CURRENT_USER, "SOFTWARE\\QZ\\VorlithTest");  // fails while others use it
  }
} keyRemover;

}  // namespace

const char* backendName() { return "registry"; }

void resetBackend() {
  deleteTestKey();
  place() = RegistryPlace{testKey().c_str(), nullptr};
}

void putRawValues(const std::vector<RawValue>& values) {
  resetBackend();
  HKEY key = nullptr;
  RegCreateKeyA(HKEY_CURRENT_USER, testKey().c_str(), &key);
  for (const RawValue& v : values) {
    RegSetValueExA(key, v.name.c_str(), 0, v.type, v.bytes.data(), static_cast<DWORD>(v.bytes.size()));
  }
  RegCloseKey(key);
}

void makeBackendUnreadable() {
  // The registry refuses paths that start with a backslash.
  place() = RegistryPlace{"\\SOFTWARE\\QZ\\VorlithTest", nullptr};
}

SettingsStore backendStore() { return registrySettingsStore(place()); }

bool getRawValue(const std::string& name, RawValue& value) {
  HKEY key = nullptr;
  if (RegOpenKeyA(HKEY_CURRENT_USER, testKey().c_str(), &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = 0;
  bool found = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  if (found) {
    value.name = name;
    value.type = type;
    value.bytes.assign(size, 0);
    found = RegQueryValueExA(key, name.c_str(), nullptr, &type, value.bytes.data(), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return found;
}
