// The settings file: its layout, damaged files, atomic saves, where it lives.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "posix/settings_file_store.h"
#include "tests/core/settings_file_bytes.h"
#include "tests/core/settings_test_support.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  std::string path = makeTemporaryFolder();
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

std::vector<RawValue> sampleValues() {
  const SaverSettings s = sampleSettings();
  return {
      {"res", {7}},          {"it", {255}},     {"trip", {1}},     {"s_re", {0xE7, 0x03}},
      {"s_im", {0x34, 0x12}}, {"a_re", {100, 0}}, {"a_im", {0, 0}}, {"model", {6, 0}},
      {"zoom", {100}},       {"cols1", bytesOf(&s.cols1, sizeof s.cols1)},
      {"ccols", bytesOf(s.ccols, sizeof s.ccols)},
  };
}

SaverSettings loadFile(const std::string& path) {
  SettingsFile file;
  file.path = path;
  SaverSettings s = dirtySettings();
  loadSettings(s, fileSettingsStore(file));
  return s;
}

void saveFile(const std::string& path, const SaverSettings& s) {
  SettingsFile file;
  file.path = path;
  saveSettings(s, fileSettingsStore(file));
}

void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

TEST(SettingsFile, WellFormedFileLoads) {
  Folder folder;
  const std::string path = folder.path + "/settings.bin";
  writeFileBytes(path, settingsFileBytes(sampleValues()));
  expectSameSettings(loadFile(path), sampleSettings(), "sample file");
}

// Any damage makes the whole file an empty store: defaults, white custom colors.
TEST(SettingsFile, DamagedFilesHoldNoValues) {
  Folder folder;
  const std::string path = folder.path + "/settings.bin";
  const std::vector<uint8_t> good = settingsFileBytes(sampleValues());
  const size_t firstValue = 4 + 2 + 2 + 19 + 2;  // magic, version, key, count
  const size_t firstDataLength = firstValue + 1 + 3 + 4;  // name length, "res", type

  std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged;
  for (size_t size = 0; size < good.size(); ++size) {
    damaged.push_back({"cut to " + std::to_string(size), std::vector<uint8_t>(good.begin(), good.begin() + size)});
  }
  auto changed = [&](const char* name, auto change) {
    std::vector<uint8_t> bytes = good;
    change(bytes);
    damaged.push_back({name, bytes});
  };
  changed("magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; });
  changed("version 2", [](std::vector<uint8_t>& b) { b[4] = 2; });
  changed("other key", [](std::vector<uint8_t>& b) { b[8 + 12] = 'W'; });
  changed("key length", [](std::vector<uint8_t>& b) { b[6] = 18; });
  changed("one more value counted", [&](std::vector<uint8_t>& b) { b[firstValue - 2] += 1; });
  changed("one value fewer counted", [&](std::vector<uint8_t>& b) { b[firstValue - 2] -= 1; });
  changed("trailing byte", [](std::vector<uint8_t>& b) { b.push_back(0); });
  changed("empty name", [&](std::vector<uint8_t>& b) { b[firstValue] = 0; });
  changed("huge data length", [&](std::vector<uint8_t>& b) { putU32(b, firstDataLength, 0xFFFFFFFF); });
  changed("data length one too long", [&](std::vector<uint8_t>& b) { putU32(b, firstDataLength, 2); });

  for (const auto& [name, bytes] : damaged) {
    writeFileBytes(path, bytes);
    expectSameSettings(loadFile(path), loadedDefaults(), name);
  }

  // A save replaces the damaged file with a sound one.
  saveFile(path, sampleSettings());
  std::vector<RawValue> values;
  EXPECT_TRUE(parseSettingsFileBytes(readFileBytes(path), values));
  expectSameSettings(loadFile(path), sampleSettings(), "saved over damage");
}

TEST(SettingsFile, FolderPathOrDirectoryInTheWayGivesDefaults) {
  Folder folder;
  fs::create_directories(folder.path + "/settings.bin");  // a folder where the file should be
  const std::string paths[] = {folder.path + "/settings.bin", ""};
  for (const std::string& path : paths) {
    expectSameSettings(loadFile(path), loadedDefaults(), "path '" + path + "'");
    saveFile(path, sampleSettings());
    expectSameSettings(loadFile(path), loadedDefaults(), "path '" + path + "' after save");
  }
}

TEST(SettingsFile, SaveKeepsTheKeyTheOrderAndOtherValues) {
  Folder folder;
  const std::string path = folder.path + "/settings.bin";
  writeFileBytes(path, settingsFileBytes({{"zoom", {1}}, {"later", {9, 9}, 4}}));
  saveFile(path, sampleSettings());

  std::vector<RawValue> values;
  ASSERT_TRUE(parseSettingsFileBytes(readFileBytes(path), values));
  const char* order[] = {"zoom", "later", "res", "it", "trip", "s_re", "s_im", "a_re", "a_im", "model", "cols1", "ccols"};
  ASSERT_EQ(values.size(), std::size(order));
  for (size_t k = 0; k < values.size(); ++k) {
    EXPECT_EQ(values[k].name, order[k]);
    EXPECT_EQ(values[k].type, values[k].name == "later" ? 4u : BinaryType) << values[k].name;
  }
  EXPECT_EQ(values[0].bytes, std::vector<uint8_t>{100});
  EXPECT_EQ(values[1].bytes, (std::vector<uint8_t>{9, 9}));

  // A fresh file holds the values in the order of the save.
  fs::remove(path);
  saveFile(path, sampleSettings());
  ASSERT_TRUE(parseSettingsFileBytes(readFileBytes(path), values));
  EXPECT_EQ(readFileBytes(path), settingsFileBytes(sampleValues()));
}

// The save writes a new file and renames it over the old one: a reader that
// opened the old file still reads it whole, and nothing else is left behind.
TEST(SettingsFile, SaveReplacesTheFileInOneStep) {
  Folder folder;
  const std::string path = folder.path + "/settings.bin";
  const std::vector<uint8_t> old = settingsFileBytes({{"res", {3}}});
  writeFileBytes(path, old);
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  std::ifstream reader(path, std::ios::binary);

  saveFile(path, sampleSettings());

  const std::vector<uint8_t> seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, old);
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder.path)) entries.push_back(entry.path().filename());
  EXPECT_EQ(entries, std::vector<std::string>{"settings.bin"});
  expectSameSettings(loadFile(path), sampleSettings(), "after replace");
}

TEST(SettingsFile, OpeningCreatesTheFoldersAndSavingTheFile) {
  Folder folder;
  const std::string path = folder.path + "/a/b/vorlith/settings.bin";
  expectSameSettings(loadFile(path), loadedDefaults(), "first start");
  EXPECT_TRUE(fs::is_directory(folder.path + "/a/b/vorlith"));
  EXPECT_FALSE(fs::exists(path));
  saveFile(path, sampleSettings());
  EXPECT_TRUE(fs::is_regular_file(path));
  EXPECT_EQ(fs::status(folder.path + "/a").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(SettingsFile, PathFollowsTheConfigFolders) {
  const struct {
    const char* xdg;
    const char* home;
    std::string path;
  } cases[] = {
      {"/x/cfg", "/home/u", "/x/cfg/vorlith/settings.bin"},
      {nullptr, "/home/u", "/home/u/.config/vorlith/settings.bin"},
      {"", "/home/u", "/home/u/.config/vorlith/settings.bin"},
      {"relative/cfg", "/home/u", "/home/u/.config/vorlith/settings.bin"},
      {"/x/cfg", nullptr, "/x/cfg/vorlith/settings.bin"},
      {nullptr, nullptr, ""},
      {"", "", ""},
      {nullptr, "home/u", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(settingsFilePath(c.xdg, c.home), c.path)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

TEST(SettingsFile, PlatformStoreReadsTheEnvironment) {
  Folder folder;
  const auto xdg = environment("XDG_CONFIG_HOME");
  const auto home = environment("HOME");

  setenv("XDG_CONFIG_HOME", (folder.path + "/xdg").c_str(), 1);
  savePlatformSettings(sampleSettings());
  const bool inXdg = fs::is_regular_file(folder.path + "/xdg/vorlith/settings.bin");

  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", (folder.path + "/home").c_str(), 1);
  SaverSettings fromHome = dirtySettings();
  loadPlatformSettings(fromHome);
  SaverSettings changed = sampleSettings();
  changed.zoom = 3;
  savePlatformSettings(changed);
  const bool inHome = fs::is_regular_file(folder.path + "/home/.config/vorlith/settings.bin");

  restore("XDG_CONFIG_HOME", xdg);
  restore("HOME", home);
  EXPECT_TRUE(inXdg);
  EXPECT_TRUE(inHome);
  expectSameSettings(fromHome, loadedDefaults(), "new home");
  expectSameSettings(loadFile(folder.path + "/xdg/vorlith/settings.bin"), sampleSettings(), "xdg file");
  expectSameSettings(loadFile(folder.path + "/home/.config/vorlith/settings.bin"), changed, "home file");
}

}  // namespace
