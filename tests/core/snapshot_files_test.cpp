// The snapshot writer over a file system in memory: which number and folder a
// snapshot gets, what the counter does, and that a failure leaves nothing of
// this call behind and never touches a file that was there.
#include "core/snapshot_files.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/snapshot_record.h"
#include "engine/model_info.h"

namespace {

constexpr int Refused = 13;  // the error code of a refused create

// Files by full path. Every call is checked against what the writer may do.
struct FakeFiles {
  char separator = '/';
  std::map<std::string, std::string> files;  // contents, of open files too
  std::set<std::string> before;              // the names that were there
  std::set<std::string> refusedFolders;      // nothing can be created in them
  std::set<std::string> refusedPaths;        // these cannot be created
  std::string failWrite, failClose;          // a write to / the close of this path fails
  std::map<HostFile, std::string> open;
  std::vector<std::string> foldersMade;
  std::vector<std::string> faults;           // what the writer must never do
  HostFile nextHandle = 100;

  std::string folderOf(const std::string& path) const { return path.substr(0, path.rfind(separator)); }
};

FakeFiles& fake(void* context) { return *static_cast<FakeFiles*>(context); }

SnapshotFileSystem fileSystemOf(FakeFiles& f) {
  return SnapshotFileSystem{
      &f, f.separator, [](void* c, const char* folder) { fake(c).foldersMade.push_back(folder); },
      [](void* c, const char* path, HostFile& file, int& error) {
        FakeFiles& f = fake(c);
        if (f.files.count(path)) return FileCreation::Exists;
        if (f.refusedPaths.count(path) || f.refusedFolders.count(f.folderOf(path))) {
          error = Refused;
          return FileCreation::Failed;
        }
        f.files[path] = "";
        file = f.nextHandle++;
        f.open[file] = path;
        return FileCreation::Created;
      },
      [](void* c, HostFile file, const uint8_t* bytes, size_t size) {
        FakeFiles& f = fake(c);
        if (!f.open.count(file)) {
          f.faults.push_back("write to a file not open");
          return false;
        }
        const std::string& path = f.open[file];
        if (path == f.failWrite) return false;
        f.files[path].append(reinterpret_cast<const char*>(bytes), size);
        return true;
      },
      [](void* c, HostFile file) {
        FakeFiles& f = fake(c);
        if (!f.open.count(file)) {
          f.faults.push_back("close of a file not open");
          return false;
        }
        const std::string path = f.open[file];
        f.open.erase(file);
        return path != f.failClose;
      },
      [](void* c, const char* path) {
        FakeFiles& f = fake(c);
        if (f.before.count(path)) f.faults.push_back(std::string("removed ") + path + ", which was there before");
        for (const auto& [handle, name] : f.open)
          if (name == path) f.faults.push_back(std::string("removed ") + path + " while open");
        f.files.erase(path);
      }};
}

const std::string PictureBytes = "picture bytes";

struct SnapshotCase {
  const char* name;
  std::vector<std::string> folders;
  std::vector<std::string> taken;  // paths there before the call
  const char* extension;           // the picture's; nullptr: none
  uint32_t namesPerFolder;
  uint32_t counterBefore;
  // What the fake refuses.
  std::set<std::string> refusedFolders, refusedPaths;
  std::string failWrite, failClose;
  // What the call gives.
  bool saved;
  SnapshotOutcome outcome;
  std::string recordPath;  // saved, or the last tried
  uint32_t counterAfter;
  std::string failedPath;  // CannotCreate
  std::vector<std::string> foldersMade;
};

void PrintTo(const SnapshotCase& c, std::ostream* out) { *out << c.name; }

std::string recordOf(const SnapshotFrame& frame) {
  uint8_t bytes[SnapshotMaxSize];
  const SnapshotLayout layout =
      buildSnapshotRecord(bytes, frame.cRe, frame.cIm, modelInfo(frame.model), frame.it, frame.view, *frame.gradient);
  return std::string(reinterpret_cast<const char*>(bytes), layout.size);
}

std::string pictureOf(const std::string& recordPath, const char* extension) {
  return recordPath.substr(0, recordPath.size() - 3) + extension;
}

class SnapshotFiles : public testing::TestWithParam<SnapshotCase> {
 protected:
  void SetUp() override {
    gradient = defaultGradient();
    gradient.stopCount = 1;
    gradient.stops[0] = GradientStop{0x336699u, 0.4f};
    frame = SnapshotFrame{0.25f, -0.5f, ViewWindow{-2, 2, -1.5, 1.5, 0.5f, 0.5f}, 6, 90, &gradient, nullptr,
                          0, 0, 0, false, nullptr};
  }
  Gradient gradient;
  SnapshotFrame frame;
};

TEST_P(SnapshotFiles, WritesBothFilesUnderTheFirstFreeNumberOrLeavesNothing) {
  const SnapshotCase& c = GetParam();
  FakeFiles f;
  for (const std::string& path : c.taken) {
    f.files[path] = "taken";
    f.before.insert(path);
  }
  f.refusedFolders = c.refusedFolders;
  f.refusedPaths = c.refusedPaths;
  f.failWrite = c.failWrite;
  f.failClose = c.failClose;
  std::vector<const char*> folders;
  for (const std::string& folder : c.folders) folders.push_back(folder.c_str());
  const SnapshotPlaces places{folders.data(), static_cast<int>(folders.size()), c.namesPerFolder};
  const SnapshotPicture picture{reinterpret_cast<const uint8_t*>(PictureBytes.data()),
                                c.extension ? static_cast<uint32_t>(PictureBytes.size()) : 0, c.extension};
  uint32_t counter = c.counterBefore;
  SnapshotReport report;

  EXPECT_EQ(writeSnapshotFiles(fileSystemOf(f), places, frame, picture, counter, report), c.saved);
  EXPECT_EQ(report.outcome, c.outcome);
  EXPECT_EQ(counter, c.counterAfter);
  EXPECT_EQ(std::string(report.recordPath), c.recordPath);
  if (c.outcome == SnapshotOutcome::CannotCreate) {
    ASSERT_NE(report.failedPath, nullptr);
    EXPECT_EQ(std::string(report.failedPath), c.failedPath);
    EXPECT_EQ(report.error, Refused);
  }
  EXPECT_EQ(f.foldersMade, c.foldersMade);
  EXPECT_TRUE(f.open.empty()) << "every file made is closed";
  EXPECT_EQ(f.faults, std::vector<std::string>{});

  std::map<std::string, std::string> expected;
  for (const std::string& path : c.taken) expected[path] = "taken";
  if (c.saved) {
    expected[c.recordPath] = recordOf(frame);
    if (c.extension) {
      const std::string picturePath = pictureOf(c.recordPath, c.extension);
      EXPECT_EQ(std::string(report.picturePath), picturePath);
      expected[picturePath] = PictureBytes;
    }
  }
  EXPECT_EQ(f.files, expected) << "the snapshot's files, and nothing else made or lost";
}

using O = SnapshotOutcome;

INSTANTIATE_TEST_SUITE_P(
    Names, SnapshotFiles,
    testing::Values(
        SnapshotCase{"FreeNames", {"/s"}, {}, "png", 1000, 0, {}, {}, "", "", true, O::Saved, "/s/scr0.kwv", 1, "",
                     {"/s"}},
        SnapshotCase{"CounterIsWhereTheSearchStarts", {"/s"}, {}, "png", 1000, 41, {}, {}, "", "", true, O::Saved,
                     "/s/scr41.kwv", 42, "", {"/s"}},
        SnapshotCase{"RecordNameTaken", {"/s"}, {"/s/scr0.kwv"}, "png", 1000, 0, {}, {}, "", "", true, O::Saved,
                     "/s/scr1.kwv", 2, "", {"/s"}},
        // A picture never sits beside the .kwv of another snapshot: its number is skipped.
        SnapshotCase{"PictureNameTaken", {"/s"}, {"/s/scr0.png"}, "png", 1000, 0, {}, {}, "", "", true, O::Saved,
                     "/s/scr1.kwv", 2, "", {"/s"}},
        SnapshotCase{"EitherNameTaken", {"/s"}, {"/s/scr0.png", "/s/scr1.kwv", "/s/scr3.png"}, "bmp", 1000, 0, {}, {},
                     "", "", true, O::Saved, "/s/scr0.kwv", 1, "", {"/s"}},
        SnapshotCase{"GapIsUsed", {"/s"}, {"/s/scr0.kwv", "/s/scr1.png", "/s/scr3.kwv"}, "png", 1000, 0, {}, {}, "",
                     "", true, O::Saved, "/s/scr2.kwv", 3, "", {"/s"}},
        // Without a picture only the .kwv's name counts.
        SnapshotCase{"NoPicture", {"/s"}, {"/s/scr0.png"}, nullptr, 1000, 0, {}, {}, "", "", true, O::Saved,
                     "/s/scr0.kwv", 1, "", {"/s"}},
        // The number stays unused: the counter is where it was.
        SnapshotCase{"RecordCannotBeCreated", {"/s"}, {}, "png", 1000, 5, {"/s"}, {}, "", "", false, O::CannotCreate,
                     "/s/scr5.kwv", 5, "/s/scr5.kwv", {"/s"}},
        SnapshotCase{"CannotBeCreatedAfterTakenNames", {"/s"}, {"/s/scr0.kwv", "/s/scr1.png"}, "png", 1000, 0, {},
                     {"/s/scr2.kwv"}, "", "", false, O::CannotCreate, "/s/scr2.kwv", 2, "/s/scr2.kwv", {"/s"}},
        // The .kwv just made goes again.
        SnapshotCase{"PictureCannotBeCreated", {"/s"}, {}, "png", 1000, 0, {}, {"/s/scr0.png"}, "", "", false,
                     O::CannotCreate, "/s/scr0.kwv", 0, "/s/scr0.png", {"/s"}},
        // Both were made: both go again.
        SnapshotCase{"WritingThePictureFails", {"/s"}, {"/s/scr0.kwv"}, "png", 1000, 0, {}, {}, "/s/scr1.png", "",
                     false, O::CannotWrite, "/s/scr1.kwv", 1, "", {"/s"}},
        SnapshotCase{"WritingTheRecordFails", {"/s"}, {}, "png", 1000, 0, {}, {}, "/s/scr0.kwv", "", false,
                     O::CannotWrite, "/s/scr0.kwv", 0, "", {"/s"}},
        SnapshotCase{"ClosingThePictureFails", {"/s"}, {}, "png", 1000, 0, {}, {}, "", "/s/scr0.png", false,
                     O::CannotWrite, "/s/scr0.kwv", 0, "", {"/s"}},
        SnapshotCase{"WritingTheRecordAloneFails", {"/s"}, {}, nullptr, 1000, 0, {}, {}, "/s/scr0.kwv", "", false,
                     O::CannotWrite, "/s/scr0.kwv", 0, "", {"/s"}},
        // Every number tried is taken: the counter is past all of them.
        SnapshotCase{"NameLimit", {"/s"}, {"/s/scr0.kwv", "/s/scr1.png", "/s/scr2.kwv", "/s/scr3.kwv"}, "png", 3, 0,
                     {}, {}, "", "", false, O::NamesTaken, "/s/scr2.kwv", 3, "", {"/s"}},
        // The second folder is made only when it is needed, and goes on from the first's counter.
        SnapshotCase{"FirstFolderTakesIt", {"/a", "/b"}, {}, "png", 1000, 0, {}, {}, "", "", true, O::Saved,
                     "/a/scr0.kwv", 1, "", {"/a"}},
        SnapshotCase{"FirstFolderCannotBeWritten", {"/a", "/b"}, {}, "png", 1000, 3, {"/a"}, {}, "", "", true,
                     O::Saved, "/b/scr3.kwv", 4, "", {"/a", "/b"}},
        SnapshotCase{"FirstFolderFull", {"/a", "/b"}, {"/a/scr0.kwv", "/a/scr1.png", "/b/scr2.png"}, "png", 2, 0, {},
                     {}, "", "", true, O::Saved, "/b/scr3.kwv", 4, "", {"/a", "/b"}},
        SnapshotCase{"WriteFailsInTheFirstFolder", {"/a", "/b"}, {}, "png", 1000, 0, {}, {}, "/a/scr0.png", "", true,
                     O::Saved, "/b/scr0.kwv", 1, "", {"/a", "/b"}},
        SnapshotCase{"NeitherFolder", {"/a", "/b"}, {}, "png", 1000, 0, {"/a", "/b"}, {}, "", "", false,
                     O::CannotCreate, "/b/scr0.kwv", 0, "/b/scr0.kwv", {"/a", "/b"}},
        // An empty folder name is not the current folder.
        SnapshotCase{"EmptyFolderName", {"", "/b"}, {}, "png", 1000, 0, {}, {}, "", "", true, O::Saved, "/b/scr0.kwv",
                     1, "", {"/b"}},
        SnapshotCase{"OnlyAnEmptyFolderName", {""}, {}, "png", 1000, 0, {}, {}, "", "", false, O::BadFolderName, "", 0,
                     "", {}},
        SnapshotCase{"NoFolders", {}, {}, "png", 1000, 0, {}, {}, "", "", false, O::BadFolderName, "", 0, "", {}},
        // Names: a folder ending in its separator gets none more; ten digits at most.
        SnapshotCase{"FolderEndsInTheSeparator", {"/s/"}, {}, "png", 1000, 0, {}, {}, "", "", true, O::Saved,
                     "/s/scr0.kwv", 1, "", {"/s/"}},
        SnapshotCase{"LargestNumbers", {"/s"}, {"/s/scr4294967294.kwv"}, "png", 1000, 4294967294u, {}, {}, "", "",
                     true, O::Saved, "/s/scr4294967295.kwv", 0, "", {"/s"}}),
    [](const testing::TestParamInfo<SnapshotCase>& info) { return std::string(info.param.name); });

// The Windows host's separator and its drive root, whose name ends in it.
TEST(SnapshotFileNames, BackslashFoldersAndTheDriveRoot) {
  FakeFiles f;
  f.separator = '\\';
  Gradient gradient = defaultGradient();
  const SnapshotFrame frame{0.0f, 0.0f, ViewWindow{-2, 2, -1.5, 1.5, 0.5f, 0.5f}, 3, 32, &gradient, nullptr, 0, 0, 0,
                            false, nullptr};
  const SnapshotPicture picture{reinterpret_cast<const uint8_t*>(PictureBytes.data()),
                                static_cast<uint32_t>(PictureBytes.size()), "bmp"};
  const char* folders[] = {"C:\\", "C:\\Users\\me\\Pictures\\Vorlith"};
  f.refusedFolders = {"C:"};
  uint32_t counter = 12;
  SnapshotReport report;
  ASSERT_TRUE(writeSnapshotFiles(fileSystemOf(f), SnapshotPlaces{folders, 2, 1000}, frame, picture, counter, report));
  EXPECT_EQ(std::string(report.recordPath), "C:\\Users\\me\\Pictures\\Vorlith\\scr12.kwv");
  EXPECT_EQ(std::string(report.picturePath), "C:\\Users\\me\\Pictures\\Vorlith\\scr12.bmp");
  f.refusedFolders.clear();
  ASSERT_TRUE(writeSnapshotFiles(fileSystemOf(f), SnapshotPlaces{folders, 2, 1000}, frame, picture, counter, report));
  EXPECT_EQ(std::string(report.recordPath), "C:\\scr13.kwv");
  EXPECT_EQ(counter, 14u);
}

// A folder name longer than the limit is refused before any file is tried.
TEST(SnapshotFileNames, TooLongAFolderIsNotTried) {
  FakeFiles f;
  Gradient gradient = defaultGradient();
  const SnapshotFrame frame{0.0f, 0.0f, ViewWindow{-2, 2, -1.5, 1.5, 0.5f, 0.5f}, 3, 32, &gradient, nullptr, 0, 0, 0,
                            false, nullptr};
  const std::string longest = "/" + std::string(SnapshotFolderLimit - 1, 'd');
  const std::string tooLong = longest + "d";
  const char* folders[] = {tooLong.c_str(), longest.c_str()};
  uint32_t counter = 4294967295u;
  SnapshotReport report;
  ASSERT_TRUE(writeSnapshotFiles(fileSystemOf(f), SnapshotPlaces{folders, 2, 1000}, frame,
                                 SnapshotPicture{nullptr, 0, nullptr}, counter, report));
  EXPECT_EQ(std::string(report.recordPath), longest + "/scr4294967295.kwv");
  EXPECT_EQ(f.foldersMade, std::vector<std::string>{longest});
  EXPECT_EQ(f.files.size(), 1u);
}

}  // namespace
