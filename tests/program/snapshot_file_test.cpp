#include "windows/snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/view.h"
#include "core/engine_params.h"
#include "core/saver_settings.h"
#include "core/snapshot_record.h"

namespace {

std::string uniqueDirectory() {
  return "c:\\vorlith-snapshots-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
}

void touch(const std::string& path, const char* content) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
  DWORD written;
  WriteFile(f, content, static_cast<DWORD>(strlen(content)), &written, nullptr);
  CloseHandle(f);
}

std::vector<uint8_t> readAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  uint8_t buffer[4096];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  CloseHandle(f);
  return bytes;
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct NameCase {
  const char* name;
  std::vector<int> taken;  // scr<n>.kwv that exist before the call
  uint32_t maxNames;
  int created;             // the number of the file made, -1 for none
  uint32_t counterAfter;
};

class SnapshotNames : public testing::TestWithParam<NameCase> {
 protected:
  void SetUp() override {
    dir = uniqueDirectory();
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  }
  void TearDown() override {
    for (int n = 0; n < 16; ++n) DeleteFileA(name(n).c_str());
    RemoveDirectoryA(dir.c_str());
  }
  std::string name(int n) const { return dir + "\\scr" + std::to_string(n) + ".kwv"; }
  std::string format() const { return dir + "\\scr%u.kwv"; }
  std::string dir;
};

TEST_P(SnapshotNames, TakesTheNextFreeNameAndNeverReplacesAFile) {
  const NameCase& c = GetParam();
  for (int n : c.taken) touch(name(n), "taken");
  uint32_t counter = 0;
  HANDLE file = createNextSnapshotFile(format().c_str(), counter, c.maxNames);
  EXPECT_EQ(counter, c.counterAfter);
  if (c.created < 0) {
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
  } else {
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(exists(name(c.created)));
  }
  for (int n : c.taken) EXPECT_EQ(readAll(name(n)), (std::vector<uint8_t>{'t', 'a', 'k', 'e', 'n'})) << n;
}

INSTANTIATE_TEST_SUITE_P(
    Taken, SnapshotNames,
    testing::Values(NameCase{"NoneTaken", {}, 1000, 0, 1}, NameCase{"FirstTaken", {0}, 1000, 1, 2},
                    NameCase{"FirstTwoTaken", {0, 1}, 1000, 2, 3}, NameCase{"GapIsUsed", {0, 2}, 1000, 1, 2},
                    // The search gives up after maxNames names, each of them counted.
                    NameCase{"AllTriedNamesTaken", {0, 1, 2, 3, 4, 5}, 4, -1, 4}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(SnapshotNames, StopsAtOnceWhenTheFolderCannotBeWritten) {
  const std::string missing = uniqueDirectory() + "-missing\\scr%u.kwv";
  uint32_t counter = 7;
  EXPECT_EQ(createNextSnapshotFile(missing.c_str(), counter, 1000), INVALID_HANDLE_VALUE);
  EXPECT_EQ(counter, 8u) << "one name tried, and the next call goes on from there";
}

TEST(SnapshotNames, CounterContinuesFromCallToCall) {
  const std::string dir = uniqueDirectory();
  ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  const std::string format = dir + "\\scr%u.kwv";
  uint32_t counter = 0;
  for (int i = 0; i < 3; ++i) CloseHandle(createNextSnapshotFile(format.c_str(), counter, 1000));
  EXPECT_EQ(counter, 3u);
  for (int n = 0; n < 3; ++n) {
    const std::string path = dir + "\\scr" + std::to_string(n) + ".kwv";
    EXPECT_TRUE(exists(path)) << path;
    DeleteFileA(path.c_str());
  }
  RemoveDirectoryA(dir.c_str());
}

// The real writer, into c:\ at numbers no one else uses.
TEST(WriteSnapshot, WritesTheRecordOfTheSettingsAndView) {
  SaverSettings settings;
  settings.model = 5;
  settings.it = 77;
  settings.cols1 = defaultGradient();
  settings.cols1.stopCount = 3;
  settings.cols1.interpolation = Sinusoidal;
  for (int j = 0; j < 3; ++j) settings.cols1.stops[j] = GradientStop{0x112233u * (j + 1), 0.25f * (j + 1)};
  const EngineState engine = setupView(engineParamsFrom(settings, ViewShape::Classic), 320, 240);

  const uint32_t first = 3000000000u + (GetCurrentProcessId() % 100000) * 10;
  const std::string taken = "c:\\scr" + std::to_string(first) + ".kwv";
  const std::string next = "c:\\scr" + std::to_string(first + 1) + ".kwv";
  const std::string after = "c:\\scr" + std::to_string(first + 2) + ".kwv";
  touch(taken, "taken");
  uint32_t counter = first;

  writeSnapshot(0.1f, -0.3f, engine.view, settings, counter);
  writeSnapshot(0.2f, -0.4f, engine.view, settings, counter);
  EXPECT_EQ(counter, first + 3);

  uint8_t expected[SnapshotMaxSize];
  const SnapshotLayout layout =
      buildSnapshotRecord(expected, 0.1f, -0.3f, modelInfo(5), 77, engine.view, settings.cols1);
  EXPECT_EQ(layout.size, 128u + 3 * 8);
  EXPECT_EQ(readAll(next), std::vector<uint8_t>(expected, expected + layout.size));
  EXPECT_EQ(readAll(after).size(), layout.size) << "the second snapshot gets its own file";
  EXPECT_EQ(readAll(taken).size(), 5u);

  DeleteFileA(taken.c_str());
  DeleteFileA(next.c_str());
  DeleteFileA(after.c_str());
}

}  // namespace
