#pragma once
// The persistent store behind SaverSettings: named binary values under one key.
// Windows: HKCU "SOFTWARE\QZ\Vorlith". Elsewhere: a file (see posix/settings_file_store.h).
#include <cstdint>

#include "core/saver_settings.h"

struct SettingsStore {
  void* context;
  // Opens the key, creating it when missing.
  void (*open)(void* context);
  // Reads a value into buffer; true when it is present and no longer than
  // capacity, with its length in *length. The value's type is not looked at.
  bool (*read)(void* context, const char* name, void* buffer, uint32_t capacity, uint32_t* length);
  // Writes a binary value of `length` bytes.
  void (*write)(void* context, const char* name, const void* data, uint32_t length);
  void (*close)(void* context);
};

void loadSettings(SaverSettings& s, const SettingsStore& store);
void saveSettings(const SaverSettings& s, const SettingsStore& store);

// Through the store of this platform (the registry on Windows, the settings
// file elsewhere), made for the call and released after it.
void loadPlatformSettings(SaverSettings& s);
void savePlatformSettings(const SaverSettings& s);
