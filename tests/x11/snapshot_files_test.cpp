// saveSnapshotFiles in-process: the first free N, no file overwritten, and
// nothing left behind when the files cannot be made.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/model_info.h"
#include "core/snapshot_record.h"
#include "linux/snapshot_files.h"

namespace {

class SnapshotFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::TempDir() + "vorlith-snapshots-XXXXXX";
    ASSERT_NE(::mkdtemp(folder_.data()), nullptr);
    gradient_ = defaultGradient();
    for (uint32_t k = 0; k < 256; ++k) palette_[k] = k * 0x010101;
    for (size_t k = 0; k < indices_.size(); ++k) indices_[k] = static_cast<uint8_t>(k * 7);
    frame_ = SnapshotFrame{0.25f, -0.5f, ViewWindow{-2, 2, -1.5, 1.5, 0.5f, 0.5f}, 5, 40, &gradient_, indices_.data(),
                           6, 4, 8, false, palette_};
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string read(const std::string& name) {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string folder_;
  Gradient gradient_;
  uint32_t palette_[256];
  std::array<uint8_t, 32> indices_{};
  SnapshotFrame frame_{};
};

TEST_F(SnapshotFilesTest, TakesTheFirstNameForWhichNeitherFileExists) {
  write("scr0.png", "picture of someone else's");
  write("scr1.kwv", "snapshot of someone else's");
  std::filesystem::create_directory(folder_ + "/scr2.png");
  SavedSnapshot saved;
  std::string error;
  ASSERT_TRUE(saveSnapshotFiles(folder_, frame_, saved, error)) << error;
  EXPECT_EQ(saved.snapshotPath, folder_ + "/scr3.kwv");
  EXPECT_EQ(saved.picturePath, folder_ + "/scr3.png");
  ASSERT_TRUE(saveSnapshotFiles(folder_, frame_, saved, error)) << error;
  EXPECT_EQ(saved.snapshotPath, folder_ + "/scr4.kwv");
  EXPECT_EQ(read("scr0.png"), "picture of someone else's");
  EXPECT_EQ(read("scr1.kwv"), "snapshot of someone else's");
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/scr0.kwv"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/scr1.png"));

  uint8_t bytes[SnapshotMaxSize];
  const SnapshotLayout layout = buildSnapshotRecord(bytes, 0.25f, -0.5f, modelInfo(5), 40, frame_.view, gradient_);
  EXPECT_EQ(read("scr3.kwv"), std::string(reinterpret_cast<const char*>(bytes), layout.size));
  EXPECT_EQ(read("scr3.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(SnapshotFilesTest, NothingIsLeftWhenTheFilesCannotBeMade) {
  SavedSnapshot saved;
  std::string error;
  EXPECT_FALSE(saveSnapshotFiles(folder_ + "/missing", frame_, saved, error));
  EXPECT_NE(error.find("cannot create " + folder_ + "/missing/scr0.kwv"), std::string::npos) << error;
  // A picture that libpng refuses (no rows): neither file stays.
  SnapshotFrame empty = frame_;
  empty.width = 0;
  EXPECT_FALSE(saveSnapshotFiles(folder_, empty, saved, error));
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

}  // namespace
