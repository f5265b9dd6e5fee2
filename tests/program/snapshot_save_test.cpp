// F12's files: scrN.kwv with the record of the frame and its picture beside it,
// under a number whose names are both free, in the first folder that can be
// written, never over a file.
#include <gtest/gtest.h>

#include "engine/model_info.h"
#include "windows/snapshot.h"
#include "windows/snapshot_picture.h"
#include "core/snapshot_record.h"
#include "tests/program/snapshot_fixture.h"

namespace {

std::vector<uint8_t> expectedRecord(const SnapshotFrame& frame) {
  uint8_t bytes[SnapshotMaxSize];
  const SnapshotLayout layout = buildSnapshotRecord(bytes, frame.cRe, frame.cIm, modelInfo(frame.model), frame.it,
                                                    frame.view, *frame.gradient);
  return std::vector<uint8_t>(bytes, bytes + layout.size);
}

const std::string FakePicture = "picture bytes";

enum class Folder { Missing, Empty, BelowAFile };

struct SaveCase {
  const char* name;
  Folder first, second;
  std::vector<std::string> taken;  // names in the first folder before the call
  const char* extension;           // the picture's; nullptr: no picture
  int savedIn;                     // 0 first folder, 1 second, -1 neither
  uint32_t number;                 // of the files written
  uint32_t counterAfter;           // from a counter of 0
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class SnapshotSave : public testing::TestWithParam<SaveCase> {
 protected:
  void SetUp() override {
    root = uniqueFolder("save");
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    ASSERT_TRUE(writeBytes(root + "\\file", "a file, not a folder"));
  }
  void TearDown() override { removeFolder(root); }

  std::string prepare(Folder kind, const char* name) {
    const std::string folder = root + "\\" + name;
    if (kind == Folder::Empty) {
      EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    }
    // Neither a file nor the folder itself can be made there.
    if (kind == Folder::BelowAFile) return root + "\\file\\" + name;
    return folder;
  }
  std::string root;
};

TEST_P(SnapshotSave, WritesBothFilesUnderOneFreeNumberInTheFirstFolderThatTakesThem) {
  const SaveCase& c = GetParam();
  const std::string folders[2] = {prepare(c.first, "first"), prepare(c.second, "second")};
  for (const std::string& name : c.taken) ASSERT_TRUE(writeBytes(folders[0] + "\\" + name, "taken"));
  FixtureFrame f;
  makeFixtureFrame(f, false);
  const SnapshotPicture picture{reinterpret_cast<const uint8_t*>(FakePicture.data()),
                                c.extension ? static_cast<uint32_t>(FakePicture.size()) : 0, c.extension};
  const char* list[2] = {folders[0].c_str(), folders[1].c_str()};
  uint32_t counter = 0;

  EXPECT_EQ(saveSnapshotIn(list, 2, f.frame, picture, counter), c.savedIn >= 0);
  EXPECT_EQ(counter, c.counterAfter);

  std::vector<std::string> expected[2] = {c.taken, {}};
  if (c.savedIn >= 0) {
    const std::string base = "scr" + std::to_string(c.number);
    const std::string& folder = folders[c.savedIn];
    EXPECT_EQ(readBytes(folder + "\\" + base + ".kwv"), expectedRecord(f.frame));
    expected[c.savedIn].push_back(base + ".kwv");
    if (c.extension) {
      EXPECT_EQ(readBytes(folder + "\\" + base + "." + c.extension),
                std::vector<uint8_t>(FakePicture.begin(), FakePicture.end()));
      expected[c.savedIn].push_back(base + "." + c.extension);
    }
  }
  for (int k = 0; k < 2; ++k) {
    std::sort(expected[k].begin(), expected[k].end());
    EXPECT_EQ(folderNames(folders[k]), expected[k]) << "folder " << k << ": nothing else made, nothing removed";
  }
  for (const std::string& name : c.taken)
    EXPECT_EQ(readBytes(folders[0] + "\\" + name), (std::vector<uint8_t>{'t', 'a', 'k', 'e', 'n'})) << name;
  // A missing second folder is made only when it is needed.
  if (c.second == Folder::Missing && c.savedIn != 1) {
    EXPECT_FALSE(pathExists(folders[1]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SnapshotSave,
    testing::Values(
        SaveCase{"FirstFolder", Folder::Empty, Folder::Missing, {}, "png", 0, 0, 1},
        SaveCase{"RecordNameTaken", Folder::Empty, Folder::Missing, {"scr0.kwv"}, "png", 0, 1, 2},
        // A picture never sits beside the .kwv of another snapshot: its number is skipped.
        SaveCase{"PictureNameTaken", Folder::Empty, Folder::Missing, {"scr0.png"}, "png", 0, 1, 2},
        SaveCase{"EitherNameTaken", Folder::Empty, Folder::Missing, {"scr0.png", "scr1.kwv", "scr3.png"}, "png", 0, 2,
                 3},
        // Only the name of the picture written counts.
        SaveCase{"OtherPictureKindTaken", Folder::Empty, Folder::Missing, {"scr0.png"}, "bmp", 0, 0, 1},
        SaveCase{"NoPictureAlone", Folder::Empty, Folder::Missing, {"scr0.png"}, nullptr, 0, 0, 1},
        // The folder a snapshot goes to is made when missing.
        SaveCase{"MissingFolderIsMade", Folder::Missing, Folder::Missing, {}, "bmp", 0, 0, 1},
        // The number the first folder could not write is the second folder's first.
        SaveCase{"FirstCannotBeWritten", Folder::BelowAFile, Folder::Missing, {}, "png", 1, 0, 1},
        SaveCase{"NeitherCanBeWritten", Folder::BelowAFile, Folder::BelowAFile, {}, "png", -1, 0, 0}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// The second folder's numbers go on from the first's, and its own taken names
// are skipped too.
TEST_F(SnapshotSave, CounterRunsOnAcrossFolders) {
  const std::string first = prepare(Folder::BelowAFile, "first"), second = prepare(Folder::Empty, "second");
  ASSERT_TRUE(writeBytes(second + "\\scr5.kwv", "taken"));
  const char* list[2] = {first.c_str(), second.c_str()};
  FixtureFrame f;
  makeFixtureFrame(f, true);
  const SnapshotPicture picture{reinterpret_cast<const uint8_t*>(FakePicture.data()),
                                static_cast<uint32_t>(FakePicture.size()), "png"};
  uint32_t counter = 4;
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(saveSnapshotIn(list, 2, f.frame, picture, counter));
  EXPECT_EQ(counter, 7u);
  EXPECT_EQ(folderNames(second), (std::vector<std::string>{"scr4.kwv", "scr4.png", "scr5.kwv", "scr6.kwv", "scr6.png"}));
}

// A folder whose names are all taken within one search gives way to the next.
TEST_F(SnapshotSave, FolderFullOfTakenNamesGivesWayToTheNext) {
  const std::string first = prepare(Folder::Empty, "first"), second = prepare(Folder::Empty, "second");
  for (uint32_t n = 0; n < SnapshotNamesPerCall; ++n)
    ASSERT_TRUE(writeBytes(first + "\\scr" + std::to_string(n) + ".kwv", "taken"));
  const char* list[2] = {first.c_str(), second.c_str()};
  FixtureFrame f;
  makeFixtureFrame(f, false);
  uint32_t counter = 0;
  EXPECT_TRUE(saveSnapshotIn(list, 2, f.frame, SnapshotPicture{nullptr, 0, nullptr}, counter));
  EXPECT_EQ(counter, SnapshotNamesPerCall + 1);
  const std::string name = "scr" + std::to_string(SnapshotNamesPerCall) + ".kwv";
  EXPECT_EQ(folderNames(second), std::vector<std::string>{name});
  EXPECT_EQ(folderNames(first).size(), SnapshotNamesPerCall);
}

// The real F12 writer, into c:\ at numbers no one else uses: the record for the
// frame's own view, and the frame's PNG.
TEST(SaveSnapshot, WritesTheRecordAndThePngOfTheFrameIntoDriveC) {
  const uint32_t first = 3100000000u + (GetCurrentProcessId() % 100000) * 10;
  auto name = [&](uint32_t n, const char* extension) {
    return "c:\\scr" + std::to_string(first + n) + "." + extension;
  };
  ASSERT_TRUE(writeBytes(name(0, "png"), "taken"));
  uint32_t counter = first;
  FixtureFrame f;
  makeFixtureFrame(f, true);

  saveSnapshot(f.frame, counter);
  EXPECT_EQ(counter, first + 2);
  EXPECT_FALSE(pathExists(name(0, "kwv")));
  EXPECT_EQ(readBytes(name(1, "kwv")), expectedRecord(f.frame));
  const DecodedPicture decoded = decodePicture(readBytes(name(1, "png")));
  EXPECT_TRUE(decoded.ok);
  EXPECT_TRUE(IsEqualGUID(decoded.container, GUID_ContainerFormatPng));
  EXPECT_EQ(decoded.colors, fixtureColors(f));

  for (uint32_t n = 0; n < 2; ++n)
    for (const char* extension : {"kwv", "png", "bmp"}) DeleteFileA(name(n, extension).c_str());
}

}  // namespace
