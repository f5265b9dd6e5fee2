#include "core/settings_table.h"

const SettingInfo* findStoredSetting(const std::string& storedName) {
  for (const SettingInfo& s : numericSettings) {
    if (storedName == s.storedName) return &s;
  }
  return nullptr;
}

const SettingInfo* findSettingOption(const std::string& optionName) {
  for (const SettingInfo& s : numericSettings) {
    if (s.optionName != nullptr && optionName == s.optionName) return &s;
  }
  return nullptr;
}
