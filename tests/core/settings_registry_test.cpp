// The registry store as the saver uses it: HKEY_CURRENT_USER, the saver's key.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "core/settings_store.h"
#include "tests/core/settings_test_support.h"

namespace {

struct ValueShape {
  const char* name;
  DWORD size;
};

// HKEY_CURRENT_USER of this process is pointed at a scratch key for the test,
// so the saver's real settings stay untouched.
TEST(RegistryStore, PlatformStoreKeepsTheSaverKeyUnderTheCurrentUser) {
  const std::string hivePath = "SOFTWARE\\QZ\\VorlithTest\\hive-" + std::to_string(GetCurrentProcessId());
  HKEY hive = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, hivePath.c_str(), &hive), ERROR_SUCCESS);
  ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, hive), ERROR_SUCCESS);

  SaverSettings first = dirtySettings();
  loadPlatformSettings(first);
  savePlatformSettings(sampleSettings());
  SaverSettings second = dirtySettings();
  loadPlatformSettings(second);
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);

  expectSameSettings(first, loadedDefaults(), "first start");
  expectSameSettings(second, sampleSettings(), "after a save");

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyA(hive, "SOFTWARE\\QZ\\Vorlith", &key), ERROR_SUCCESS);
  const ValueShape shapes[] = {
      {"res", 1}, {"it", 1}, {"trip", 1}, {"s_re", 2}, {"s_im", 2}, {"a_re", 2},
      {"a_im", 2}, {"model", 2}, {"zoom", 1}, {"cols1", 2060}, {"ccols", 64},
  };
  for (const ValueShape& shape : shapes) {
    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, shape.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << shape.name;
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY)) << shape.name;
    EXPECT_EQ(size, shape.size) << shape.name;
  }
  RegCloseKey(key);

  RegDeleteKeyA(hive, "SOFTWARE\\QZ\\Vorlith");
  RegDeleteKeyA(hive, "SOFTWARE\\QZ");
  RegDeleteKeyA(hive, "SOFTWARE");
  RegCloseKey(hive);
  RegDeleteKeyA(HKEY_CURRENT_USER, hivePath.c_str());
}

}  // namespace
