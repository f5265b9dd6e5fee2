// loadSettings and saveSettings against a store that records every call.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings_store.h"
#include "core/settings_table.h"
#include "tests/core/settings_test_support.h"

namespace {

// An in-memory key that logs each call as "open", "read NAME CAPACITY",
// "write NAME LENGTH" or "close".
struct RecordingStore {
  std::map<std::string, std::vector<uint8_t>> values;
  std::vector<std::string> calls;
};

SettingsStore storeOver(RecordingStore& recording) {
  return SettingsStore{
      &recording,
      [](void* c) { static_cast<RecordingStore*>(c)->calls.push_back("open"); },
      [](void* c, const char* name, void* buffer, uint32_t capacity, uint32_t* length) {
        RecordingStore& r = *static_cast<RecordingStore*>(c);
        r.calls.push_back(std::string("read ") + name + " " + std::to_string(capacity));
        auto found = r.values.find(name);
        if (found == r.values.end() || found->second.size() > capacity) return false;
        std::memcpy(buffer, found->second.data(), found->second.size());
        *length = static_cast<uint32_t>(found->second.size());
        return true;
      },
      [](void* c, const char* name, const void* data, uint32_t length) {
        RecordingStore& r = *static_cast<RecordingStore*>(c);
        r.calls.push_back(std::string("write ") + name + " " + std::to_string(length));
        r.values[name] = bytesOf(data, length);
      },
      [](void* c) { static_cast<RecordingStore*>(c)->calls.push_back("close"); },
  };
}

TEST(SettingsCodec, LoadOpensOnceReadsInOrderWithEachCapacityAndCloses) {
  const std::vector<std::string> expected = {
      "open",          "read res 1",  "read it 1",    "read s_re 2",      "read s_im 2",     "read a_re 2",
      "read a_im 2",   "read model 2", "read trip 1", "read zoom 1",      "read cols1 2060", "read ccols 64",
      "close",
  };
  RecordingStore empty;
  SaverSettings s;
  loadSettings(s, storeOver(empty));
  EXPECT_EQ(empty.calls, expected);

  RecordingStore full;
  saveSettings(sampleSettings(), storeOver(full));
  full.calls.clear();
  loadSettings(s, storeOver(full));
  EXPECT_EQ(full.calls, expected);
}

TEST(SettingsCodec, SaveOpensOnceWritesInOrderWithEachLengthAndCloses) {
  const std::vector<std::string> expected = {
      "open",         "write res 1",   "write it 1",   "write trip 1",      "write s_re 2",     "write s_im 2",
      "write a_re 2", "write a_im 2",  "write model 2", "write zoom 1",     "write cols1 2060", "write ccols 64",
      "close",
  };
  RecordingStore store;
  saveSettings(loadedDefaults(), storeOver(store));
  EXPECT_EQ(store.calls, expected);
}

// What the dialog's Cancel leaves in the store: the loaded values, corrected,
// with white custom colors where there were none.
TEST(SettingsCodec, CancelWritesBackTheCorrectedLoad) {
  RecordingStore store;
  store.values = {{"res", {200}}, {"model", {9, 0}}, {"zoom", {1, 0}}, {"it", {7}}};
  SaverSettings s = dirtySettings();
  loadSettings(s, storeOver(store));
  saveSettings(s, storeOver(store));

  SaverSettings expected = loadedDefaults();
  expected.res = 1;
  expected.model = 0;
  expected.it = 7;
  RecordingStore written;
  saveSettings(expected, storeOver(written));
  EXPECT_EQ(store.values, written.values);
  EXPECT_EQ(store.values["ccols"], bytesOf(expected.ccols, 64));
}

// The table the codec, the options and the dialog read agrees with the record:
// its defaults are the record's, each row reaches its own field and no other,
// and every default lies within the accepted range.
TEST(SettingsTable, RowsMatchTheRecord) {
  const SaverSettings defaults;
  std::set<std::string> names;
  for (const SettingInfo& row : numericSettings) {
    SCOPED_TRACE(row.storedName);
    EXPECT_TRUE(names.insert(row.storedName).second);
    EXPECT_EQ(row.get(defaults), row.defaultValue);
    EXPECT_GE(row.defaultValue, row.low);
    EXPECT_LE(row.defaultValue, row.high);
    EXPECT_TRUE(row.width == 1 || row.width == 2);
    EXPECT_EQ(findStoredSetting(row.storedName), &row);
    if (row.optionName != nullptr) {
      EXPECT_EQ(findSettingOption(row.optionName), &row);
    }
    SaverSettings changed = defaults;
    row.set(changed, row.high);
    for (const SettingInfo& other : numericSettings) {
      if (&other != &row) {
        EXPECT_EQ(other.get(changed), other.get(defaults)) << "also changed " << other.storedName;
      }
    }
    EXPECT_EQ(row.get(changed), row.high);
  }
  std::set<int> written(std::begin(settingsWriteOrder), std::end(settingsWriteOrder));
  EXPECT_EQ(written.size(), static_cast<size_t>(NumericSettingCount));
}

}  // namespace
