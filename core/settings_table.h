#pragma once
// The numeric settings in one table: how each is stored, the range the
// dialog and the command lines accept, its default and its option name. The
// codec, the Linux programs' options, the configuration dialog's clamps and
// the test of the XScreenSaver settings page all read it.
#include <cstdint>
#include <string>

#include "core/saver_settings.h"

struct SettingInfo {
  const char* name;        // what it is, for messages and documents
  const char* storedName;  // the value's name in the store, as the field's
  uint32_t width;          // bytes stored: the low-order ones of the field
  uint32_t low, high;      // what the dialog and the command lines accept
  uint32_t defaultValue;   // SaverSettings' default
  // A loaded value above loadHigh becomes loadFallback (a row past the table,
  // a model past the eighth); the others are kept as stored.
  uint32_t loadHigh, loadFallback;
  const char* optionName;  // --NAME of the Linux programs; null: none
  uint32_t (*get)(const SaverSettings&);
  void (*set)(SaverSettings&, uint32_t);
};

namespace settings_fields {
template <uint32_t SaverSettings::*Field>
constexpr uint32_t get(const SaverSettings& s) {
  return s.*Field;
}
template <uint32_t SaverSettings::*Field>
constexpr void set(SaverSettings& s, uint32_t v) {
  s.*Field = v;
}
// trip is one byte wide in the record.
constexpr uint32_t getTrip(const SaverSettings& s) { return s.trip; }
constexpr void setTrip(SaverSettings& s, uint32_t v) { s.trip = static_cast<uint8_t>(v); }
constexpr uint32_t KeptAsStored = 0xFFFFFFFFu;
}  // namespace settings_fields

constexpr int NumericSettingCount = 9;

// Rows of the table, in the order the store reads them.
enum SettingRow { ResRow, ItRow, SpeedReRow, SpeedImRow, AmpReRow, AmpImRow, ModelRow, TripRow, ZoomRow };

inline constexpr SettingInfo numericSettings[NumericSettingCount] = {
    {"screen size", "res", 1, 0, DesktopResolution, 1, DesktopResolution, 1, nullptr,
     settings_fields::get<&SaverSettings::res>, settings_fields::set<&SaverSettings::res>},
    {"iteration limit", "it", 1, 5, 255, 32, settings_fields::KeptAsStored, 0, "iterations",
     settings_fields::get<&SaverSettings::it>, settings_fields::set<&SaverSettings::it>},
    {"speed of c's real part", "s_re", 2, 0, 999, 50, settings_fields::KeptAsStored, 0, "re-speed",
     settings_fields::get<&SaverSettings::s_re>, settings_fields::set<&SaverSettings::s_re>},
    {"speed of c's imaginary part", "s_im", 2, 0, 999, 70, settings_fields::KeptAsStored, 0, "im-speed",
     settings_fields::get<&SaverSettings::s_im>, settings_fields::set<&SaverSettings::s_im>},
    {"reach of c's real part", "a_re", 2, 0, 100, 20, settings_fields::KeptAsStored, 0, "re-amplitude",
     settings_fields::get<&SaverSettings::a_re>, settings_fields::set<&SaverSettings::a_re>},
    {"reach of c's imaginary part", "a_im", 2, 0, 100, 20, settings_fields::KeptAsStored, 0, "im-amplitude",
     settings_fields::get<&SaverSettings::a_im>, settings_fields::set<&SaverSettings::a_im>},
    {"fractal model", "model", 2, 0, 7, 3, 7, 0, "model", settings_fields::get<&SaverSettings::model>,
     settings_fields::set<&SaverSettings::model>},
    {"two back buffers", "trip", 1, 0, 1, 0, settings_fields::KeptAsStored, 0, nullptr, settings_fields::getTrip,
     settings_fields::setTrip},
    {"zoom", "zoom", 1, 0, 255, 40, settings_fields::KeptAsStored, 0, "zoom",
     settings_fields::get<&SaverSettings::zoom>, settings_fields::set<&SaverSettings::zoom>},
};

// The order the store writes them: res, it, trip, s_re, s_im, a_re, a_im, model, zoom.
inline constexpr uint8_t settingsWriteOrder[NumericSettingCount] = {ResRow,   ItRow,   TripRow,  SpeedReRow, SpeedImRow,
                                                                    AmpReRow, AmpImRow, ModelRow, ZoomRow};

// The entry stored as `storedName`; null when there is none.
const SettingInfo* findStoredSetting(const std::string& storedName);
// The entry whose option is --`optionName`; null when there is none.
const SettingInfo* findSettingOption(const std::string& optionName);
