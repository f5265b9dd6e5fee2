#pragma once
// The settings store under test, the same calls for both backends: the
// settings file natively, the registry (under a key of its own) on Windows.
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings_store.h"

constexpr uint32_t BinaryType = 3;  // the registry's REG_BINARY

struct RawValue {
  std::string name;
  std::vector<uint8_t> bytes;
  uint32_t type = BinaryType;
};

const char* backendName();
// Empties the store and makes it readable again.
void resetBackend();
// Replaces the store's contents with exactly these values.
void putRawValues(const std::vector<RawValue>& values);
// Makes the store impossible to open.
void makeBackendUnreadable();
SettingsStore backendStore();
// The value as the store holds it now; false when missing.
bool getRawValue(const std::string& name, RawValue& value);
