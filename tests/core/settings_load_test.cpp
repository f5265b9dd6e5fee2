// One set of load and save cases, run against this platform's store backend.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings_store.h"
#include "tests/core/settings_backend.h"
#include "tests/core/settings_test_support.h"

namespace {

constexpr uint32_t NoneType = 0;   // REG_NONE
constexpr uint32_t DwordType = 4;  // REG_DWORD

std::vector<uint8_t> whiteColors() {
  std::vector<uint8_t> bytes;
  for (int k = 0; k < 16; ++k) bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0x00});
  return bytes;
}

std::vector<uint8_t> gradientBytes(const Gradient& g) { return bytesOf(&g, sizeof g); }

std::vector<uint8_t> gradientHead(const Gradient& g, size_t size) {
  std::vector<uint8_t> bytes = gradientBytes(g);
  bytes.resize(size);
  return bytes;
}

std::string where(const char* what) { return std::string(backendName()) + ": " + what; }

SaverSettings loadFromBackend() {
  SaverSettings s = dirtySettings();
  loadSettings(s, backendStore());
  return s;
}

struct LoadCase {
  const char* name;
  std::vector<RawValue> stored;
  void (*expect)(SaverSettings&);  // turns the loaded defaults into the expected record
};

TEST(SettingsLoad, StoredValuesReplaceDefaultsByTheSizeRules) {
  const SaverSettings sample = sampleSettings();
  const Gradient header = makeGradient(0x123456, 0x654321, Sinusoidal, {{0xCCBBAA, 0.0f}, {0, 0.0f}});
  const LoadCase cases[] = {
      {"empty store", {}, [](SaverSettings&) {}},
      {"one-byte s_re", {{"s_re", {16}}}, [](SaverSettings& s) { s.s_re = 16; }},
      {"two-byte s_im", {{"s_im", {0xE7, 0x03}}}, [](SaverSettings& s) { s.s_im = 999; }},
      {"four-byte it is too long", {{"it", {1, 0, 0, 0}}}, [](SaverSettings&) {}},
      {"three-byte a_re is too long", {{"a_re", {1, 0, 0}}}, [](SaverSettings&) {}},
      {"it 0", {{"it", {0}}}, [](SaverSettings& s) { s.it = 0; }},
      {"it 255", {{"it", {255}}}, [](SaverSettings& s) { s.it = 255; }},
      {"res 7", {{"res", {7}}}, [](SaverSettings& s) { s.res = 7; }},
      {"res 8 is the desktop", {{"res", {8}}}, [](SaverSettings& s) { s.res = DesktopResolution; }},
      {"res 9", {{"res", {9}}}, [](SaverSettings& s) { s.res = 1; }},
      {"res 255", {{"res", {255}}}, [](SaverSettings& s) { s.res = 1; }},
      {"res 0", {{"res", {0}}}, [](SaverSettings& s) { s.res = 0; }},
      {"model 256", {{"model", {0x00, 0x01}}}, [](SaverSettings& s) { s.model = 0; }},
      {"model 8", {{"model", {8, 0}}}, [](SaverSettings& s) { s.model = 0; }},
      {"model 7", {{"model", {7, 0}}}, [](SaverSettings& s) { s.model = 7; }},
      {"one-byte model 7", {{"model", {7}}}, [](SaverSettings& s) { s.model = 7; }},
      {"trip 1", {{"trip", {1}}}, [](SaverSettings& s) { s.trip = 1; }},
      {"trip 0xFF", {{"trip", {0xFF}}}, [](SaverSettings& s) { s.trip = 0xFF; }},
      {"two-byte trip is too long", {{"trip", {1, 0}}}, [](SaverSettings&) {}},
      {"zoom 200", {{"zoom", {200}}}, [](SaverSettings& s) { s.zoom = 200; }},
      {"eight-byte ccols", {{"ccols", {0x11, 0x22, 0x33, 0x00, 0x44, 0x55, 0x66, 0x00}}},
       [](SaverSettings& s) {
         for (uint32_t& c : s.ccols) c = 0;
         s.ccols[0] = 0x00332211;
         s.ccols[1] = 0x00665544;
       }},
      {"empty ccols reads and leaves black", {{"ccols", {}}},
       [](SaverSettings& s) {
         for (uint32_t& c : s.ccols) c = 0;
       }},
      {"65-byte ccols is too long", {{"ccols", std::vector<uint8_t>(65, 0x12)}}, [](SaverSettings&) {}},
      {"short cols1 replaces the head", {{"cols1", gradientHead(header, 16)}},
       [](SaverSettings& s) {
         s.cols1.stopCount = 2;
         s.cols1.interpolation = Sinusoidal;
         s.cols1.startColor = 0x123456;
         s.cols1.endColor = 0x654321;
         s.cols1.stops[0].color = 0xCCBBAA;
       }},
      {"2061-byte cols1 is too long", {{"cols1", std::vector<uint8_t>(2061, 0x01)}}, [](SaverSettings&) {}},
      {"whole cols1", {{"cols1", gradientBytes(sample.cols1)}},
       [](SaverSettings& s) { s.cols1 = sampleSettings().cols1; }},
      {"other value types read as raw bytes",
       {{"s_re", {0x34, 0x12}, DwordType}, {"res", {3}, NoneType}, {"ccols", {1, 2, 3, 0}, DwordType}},
       [](SaverSettings& s) {
         s.s_re = 0x1234;
         s.res = 3;
         for (uint32_t& c : s.ccols) c = 0;
         s.ccols[0] = 0x00030201;
       }},
      {"names ignore case", {{"RES", {5}}, {"Zoom", {7}}},
       [](SaverSettings& s) {
         s.res = 5;
         s.zoom = 7;
       }},
      {"unknown names are ignored", {{"speed", {1}}, {"res_", {4}}}, [](SaverSettings&) {}},
      {"every value",
       {{"res", {7}},
        {"it", {255}},
        {"s_re", {0xE7, 0x03}},
        {"s_im", {0x34, 0x12}},
        {"a_re", {100, 0}},
        {"a_im", {0, 0}},
        {"model", {6, 0}},
        {"trip", {1}},
        {"zoom", {100}},
        {"cols1", gradientBytes(sample.cols1)},
        {"ccols", bytesOf(sample.ccols, sizeof sample.ccols)}},
       [](SaverSettings& s) { s = sampleSettings(); }},
  };
  for (const LoadCase& c : cases) {
    putRawValues(c.stored);
    SaverSettings expected = loadedDefaults();
    c.expect(expected);
    expectSameSettings(loadFromBackend(), expected, where(c.name));
  }
}

TEST(SettingsLoad, UnreadableStoreGivesDefaultsAndWhiteCustomColors) {
  makeBackendUnreadable();
  expectSameSettings(loadFromBackend(), loadedDefaults(), where("load"));
  saveSettings(sampleSettings(), backendStore());  // silently does nothing
  expectSameSettings(loadFromBackend(), loadedDefaults(), where("load after save"));
  resetBackend();
}

struct Width {
  const char* name;
  size_t size;
};

const Width StoredWidths[] = {
    {"res", 1}, {"it", 1}, {"trip", 1}, {"s_re", 2}, {"s_im", 2}, {"a_re", 2},
    {"a_im", 2}, {"model", 2}, {"zoom", 1}, {"cols1", 2060}, {"ccols", 64},
};

TEST(SettingsSave, WritesEveryValueAsBinaryLowBytesFirst) {
  resetBackend();
  SaverSettings s = sampleSettings();
  s.it = 0x1FF;       // only the low byte is stored
  s.s_re = 0x12345;   // only the low two bytes
  s.model = 0xABCD0102;
  s.trip = 0x80;
  saveSettings(s, backendStore());

  const std::vector<uint8_t> expected[] = {
      {7}, {0xFF}, {0x80}, {0x45, 0x23}, {0x34, 0x12}, {100, 0}, {0, 0}, {0x02, 0x01}, {100},
      gradientBytes(s.cols1), bytesOf(s.ccols, sizeof s.ccols),
  };
  for (size_t k = 0; k < std::size(StoredWidths); ++k) {
    RawValue value;
    ASSERT_TRUE(getRawValue(StoredWidths[k].name, value)) << where(StoredWidths[k].name);
    EXPECT_EQ(value.type, BinaryType) << where(StoredWidths[k].name);
    EXPECT_EQ(value.bytes.size(), StoredWidths[k].size) << where(StoredWidths[k].name);
    EXPECT_EQ(value.bytes, expected[k]) << where(StoredWidths[k].name);
  }
}

TEST(SettingsSave, LoadGivesBackWhatWasSaved) {
  SaverSettings narrow = sampleSettings();
  narrow.res = 0;
  narrow.it = 5;
  narrow.model = 0;
  narrow.trip = 0;
  narrow.cols1 = defaultGradient();
  for (uint32_t& c : narrow.ccols) c = 0;
  SaverSettings desktop = sampleSettings();
  desktop.res = DesktopResolution;
  const SaverSettings records[] = {sampleSettings(), narrow, loadedDefaults(), desktop};
  for (const SaverSettings& record : records) {
    resetBackend();
    saveSettings(record, backendStore());
    expectSameSettings(loadFromBackend(), record, where("round trip"));
    // A second save over the first changes nothing.
    saveSettings(record, backendStore());
    expectSameSettings(loadFromBackend(), record, where("second round trip"));
  }
}

// The save follows the configuration dialog however it closed, so a Cancel
// writes back what the load made of the store.
TEST(SettingsSave, CancelWritesBackTheLoadedValuesWithCorrections) {
  const Gradient head = makeGradient(0x010203, 0x040506, Linear);
  putRawValues({
      {"res", {9}},
      {"it", {1, 0, 0, 0}},
      {"model", {0x00, 0x01}},
      {"s_re", {0x34, 0x12}, DwordType},
      {"cols1", gradientHead(head, 12)},
  });
  SaverSettings s = dirtySettings();
  loadSettings(s, backendStore());
  saveSettings(s, backendStore());

  Gradient expectedGradient = defaultGradient();
  expectedGradient.startColor = 0x010203;
  expectedGradient.endColor = 0x040506;
  const RawValue expected[] = {
      {"res", {1}},
      {"it", {32}},
      {"trip", {0}},
      {"s_re", {0x34, 0x12}},
      {"s_im", {70, 0}},
      {"a_re", {20, 0}},
      {"a_im", {20, 0}},
      {"model", {0, 0}},
      {"zoom", {40}},
      {"cols1", gradientBytes(expectedGradient)},
      {"ccols", whiteColors()},
  };
  for (const RawValue& e : expected) {
    RawValue value;
    ASSERT_TRUE(getRawValue(e.name, value)) << where(e.name.c_str());
    EXPECT_EQ(value.bytes, e.bytes) << where(e.name.c_str());
    EXPECT_EQ(value.type, BinaryType) << where(e.name.c_str());
  }
}

}  // namespace
