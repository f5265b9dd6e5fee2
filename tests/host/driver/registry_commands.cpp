#include "tests/host/driver/registry_commands.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/driver/files.h"

static int usage(const char* text) {
  std::fprintf(stderr, "usage: %s\n", text);
  return 2;
}

static int setBinary(const char* subkey, const char* name, const std::vector<uint8_t>& bytes) {
  HKEY key;
  if (RegCreateKeyA(HKEY_CURRENT_USER, subkey, &key) != ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot open HKCU\\%s\n", subkey);
    return 1;
  }
  LONG status = RegSetValueExA(key, name, 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot write %s\n", name);
    return 1;
  }
  return 0;
}

int regClear(int argc, char** argv) {
  if (argc != 1) return usage("reg-clear SUBKEY");
  HKEY key;
  if (RegOpenKeyA(HKEY_CURRENT_USER, argv[0], &key) != ERROR_SUCCESS) return 0;
  char name[256];
  for (;;) {
    DWORD length = sizeof name;
    if (RegEnumValueA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (RegDeleteValueA(key, name) != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  if (RegDeleteKeyA(HKEY_CURRENT_USER, argv[0]) != ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot delete HKCU\\%s\n", argv[0]);
    return 1;
  }
  return 0;
}

int regSet(int argc, char** argv) {
  bool fresh = argc > 0 && std::strcmp(argv[0], "--fresh") == 0;
  if (fresh) ++argv, --argc;
  if (argc < 1 || argc % 2 != 1 || (!fresh && argc < 3)) return usage("reg-set [--fresh] SUBKEY NAME HEX|@FILE [NAME HEX|@FILE]...");
  if (fresh && regClear(1, argv) != 0) return 1;
  for (int i = 1; i < argc; i += 2) {
    std::vector<uint8_t> bytes;
    const char* value = argv[i + 1];
    if (value[0] == '@') {
      if (!readFile(value + 1, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", value + 1);
        return 2;
      }
    } else if (!parseHex(value, bytes)) {
      std::fprintf(stderr, "not hex: %s\n", value);
      return 2;
    }
    if (setBinary(argv[0], argv[i], bytes) != 0) return 1;
  }
  return 0;
}

int regDelete(int argc, char** argv) {
  if (argc != 2) return usage("reg-delete SUBKEY NAME");
  HKEY key;
  if (RegOpenKeyA(HKEY_CURRENT_USER, argv[0], &key) != ERROR_SUCCESS) return 0;
  RegDeleteValueA(key, argv[1]);
  RegCloseKey(key);
  return 0;
}

struct DumpedValue {
  std::string name;
  DWORD type;
  std::vector<uint8_t> data;
};

int regDump(int argc, char** argv) {
  if (argc != 1) return usage("reg-dump SUBKEY");
  HKEY key;
  if (RegOpenKeyA(HKEY_CURRENT_USER, argv[0], &key) != ERROR_SUCCESS) {
    std::printf("no key\n");
    return 0;
  }
  std::vector<DumpedValue> values;
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD nameLength = sizeof name, type = 0, dataLength = 0;
    if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, nullptr, &dataLength) != ERROR_SUCCESS)
      break;
    DumpedValue value{name, type, std::vector<uint8_t>(dataLength)};
    DWORD length = dataLength;
    RegQueryValueExA(key, name, nullptr, nullptr, value.data.data(), &length);
    value.data.resize(length);
    values.push_back(value);
  }
  RegCloseKey(key);
  std::sort(values.begin(), values.end(),
            [](const DumpedValue& a, const DumpedValue& b) { return a.name < b.name; });
  for (const DumpedValue& v : values)
    std::printf("%s %lu %s\n", v.name.c_str(), (unsigned long)v.type, toHex(v.data.data(), v.data.size()).c_str());
  return 0;
}
