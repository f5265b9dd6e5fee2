#pragma once
// The settings store on Windows: named binary values under one key of
// HKEY_CURRENT_USER. The saver's key is "SOFTWARE\QZ\Vorlith".
#include "core/settings_store.h"

constexpr char SaverRegistryKey[] = "SOFTWARE\\QZ\\Vorlith";

struct RegistryPlace {
  const char* subKey;  // under HKEY_CURRENT_USER
  void* openKey;       // the key handle while the store is open, else null
};

// A store over `place`; the record must outlive the store.
SettingsStore registrySettingsStore(RegistryPlace& place);
