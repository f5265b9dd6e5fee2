/*
 * Supplies the settings store's four operations on top of one registry key. The store carries a
 * pointer to a RegistryPlace, and every callback casts its context back to it; the open key lives
 * there between openKey and closeKey. Loading and saving each use a fresh place on the stack, so
 * no handle is shared between them.
 */
#include "windows/settings_registry_store.h"

#include <windows.h>

namespace {

HKEY keyOf(void* context) { return static_cast<HKEY>(static_cast<RegistryPlace*>(context)->openKey); }

void openKey(void* context) {
  RegistryPlace& place = *static_cast<RegistryPlace*>(context);
  HKEY key = nullptr;
  // Opens an existing key or creates a missing one, so opening the store just to read can create
  // it too. After a failure the key stays null, and reads then give false and writes do nothing.
  if (RegCreateKeyA(HKEY_CURRENT_USER, place.subKey, &key) != ERROR_SUCCESS) key = nullptr;
  place.openKey = key;
}

// The capacity is passed as the data size and no type is asked for, so a value
// of any type reads as its raw bytes, and a longer one fails.
bool readValue(void* context, const char* name, void* buffer, uint32_t capacity, uint32_t* length) {
  HKEY key = keyOf(context);
  if (key == nullptr) return false;
  // In: the room in the buffer. Out: the bytes stored, which become the length.
  DWORD size = capacity;
  if (RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
    return false;
  }
  *length = size;
  return size <= capacity;
}

void writeValue(void* context, const char* name, const void* data, uint32_t length) {
  HKEY key = keyOf(context);
  if (key == nullptr) return;
  RegSetValueExA(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), length);
}

void closeKey(void* context) {
  RegistryPlace& place = *static_cast<RegistryPlace*>(context);
  if (place.openKey != nullptr) RegCloseKey(static_cast<HKEY>(place.openKey));
  // Null again, so a second close does nothing.
  place.openKey = nullptr;
}

}  // namespace

SettingsStore registrySettingsStore(RegistryPlace& place) {
  return SettingsStore{&place, openKey, readValue, writeValue, closeKey};
}

void loadPlatformSettings(SaverSettings& s) {
  RegistryPlace place{SaverRegistryKey, nullptr};
  loadSettings(s, registrySettingsStore(place));
}

void savePlatformSettings(const SaverSettings& s) {
  RegistryPlace place{SaverRegistryKey, nullptr};
  saveSettings(s, registrySettingsStore(place));
}
