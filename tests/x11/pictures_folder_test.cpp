// The snapshot folder: $XDG_PICTURES_DIR, xdg-user-dirs' file, ~/Pictures;
// and the folders made for it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "posix/files.h"
#include "linux/pictures_folder.h"

namespace {

TEST(PicturesFolderTest, UserDirsEntry) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/home/ann/Bilder"},  // no final newline
      {"XDG_PICTURES_DIR=\"/srv/photos/\"\n", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ann"},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" Pictures\"\n", "/home/ann/My \"Best\" Pictures"},
      {"  XDG_PICTURES_DIR=\"$HOME/Indented\"\n", "/home/ann/Indented"},
      {"# XDG_PICTURES_DIR=\"$HOME/Commented\"\n", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n",
       "/home/ann/Fotos"},
      {"XDG_PICTURES_DIR=\"$HOME/First\"\nXDG_PICTURES_DIR=\"$HOME/Second\"\n", "/home/ann/Second"},
      {"XDG_PICTURES_DIR=\"relative/path\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOMEWARD/x\"\n", ""},
      {"XDG_PICTURES_DIR=$HOME/Unquoted\n", ""},
      {"XDG_PICTURES_DIR=\"$HOME/Unclosed\n", ""},
      {"XDG_PICTURES_DIRS=\"$HOME/Other\"\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(picturesDirFromUserDirs(c.text, "/home/ann"), c.expected) << c.text;
}

class SnapshotFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::TempDir() + "vorlith-pictures-XXXXXX";
    ASSERT_NE(::mkdtemp(root_.data()), nullptr);
    std::filesystem::create_directories(root_ + "/home/.config");
    std::filesystem::create_directories(root_ + "/config");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void writeUserDirs(const std::string& folder, const std::string& text) {
    std::ofstream(folder + "/user-dirs.dirs") << text;
  }
  std::string root_;
};

TEST_F(SnapshotFolderTest, TakesTheFirstSourceThatGivesOne) {
  const std::string home = root_ + "/home";
  const std::string config = root_ + "/config";
  const std::string nowhere = root_ + "/nowhere";
  writeUserDirs(home + "/.config", "XDG_PICTURES_DIR=\"$HOME/FromDefaultConfig\"\n");
  writeUserDirs(config, "XDG_PICTURES_DIR=\"$HOME/FromXdgConfig\"\n");
  const struct {
    const char* pictures;
    const char* configHome;
    std::string expected;
  } cases[] = {
      {"/data/shots", config.c_str(), "/data/shots/Vorlith"},
      {"/data/shots/", nullptr, "/data/shots/Vorlith"},
      {"relative", config.c_str(), home + "/FromXdgConfig/Vorlith"},
      {nullptr, config.c_str(), home + "/FromXdgConfig/Vorlith"},
      {"", config.c_str(), home + "/FromXdgConfig/Vorlith"},
      {nullptr, nullptr, home + "/FromDefaultConfig/Vorlith"},
      {nullptr, "relative/config", home + "/FromDefaultConfig/Vorlith"},
      {nullptr, nowhere.c_str(), home + "/Pictures/Vorlith"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(snapshotFolder(c.pictures, c.configHome, home.c_str()), c.expected)
        << (c.pictures ? c.pictures : "(unset)") << ", " << (c.configHome ? c.configHome : "(unset)");
  }
  EXPECT_EQ(snapshotFolder(nullptr, nullptr, nullptr), "");
  EXPECT_EQ(snapshotFolder(nullptr, nullptr, "relative/home"), "");
  EXPECT_EQ(snapshotFolder("/", nullptr, nullptr), "/Vorlith");
}

TEST_F(SnapshotFolderTest, MakesMissingFolders) {
  const std::string deep = root_ + "/a/b/c/Vorlith";
  EXPECT_TRUE(makeFolders(deep, 0777));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(makeFolders(deep, 0777));  // already there
  std::ofstream(root_ + "/file") << "x";
  EXPECT_FALSE(makeFolders(root_ + "/file", 0777));
  EXPECT_FALSE(makeFolders(root_ + "/file/below", 0777));
}

}  // namespace
