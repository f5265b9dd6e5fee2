// The bounded reads of the POSIX programs at exactly their limit and one byte
// past it, from a regular file and from a pipe (whose size no stat tells),
// and the whole-file replace: the bytes land, nothing is left beside them,
// and a folder that cannot be written keeps the old file.
#include "posix/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

constexpr size_t Limit = 5000;

std::string folderFor(const std::string& name) {
  const std::string path = scratchFolder() + name + "/";
  std::filesystem::create_directories(path);
  return path;
}

void writeBytes(const std::string& path, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (size_t k = 0; k < size; ++k) out.put(static_cast<char>(k * 7));
}

struct BoundCase {
  const char* name;
  size_t size;
  SmallFileRead expected;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class BoundedReads : public testing::TestWithParam<BoundCase> {};

TEST_P(BoundedReads, RegularFile) {
  const BoundCase& c = GetParam();
  const std::string path = folderFor("regular") + c.name;
  writeBytes(path, c.size);
  std::vector<uint8_t> bytes;
  std::string why;
  EXPECT_EQ(readSmallFile(path, Limit, bytes, why), c.expected) << why;
  EXPECT_EQ(bytes.size(), c.expected == SmallFileRead::Read ? c.size : 0u);
  if (c.expected == SmallFileRead::TooLong) {
    EXPECT_EQ(why, "longer than 5000 bytes");
  }
}

TEST_P(BoundedReads, Pipe) {
  const BoundCase& c = GetParam();
  const std::string path = folderFor("pipes") + c.name;
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // The reader stops one byte past the limit; the rest meets a closed pipe.
  ::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] { writeBytes(path, c.size); });
  std::vector<uint8_t> bytes;
  std::string why;
  const SmallFileRead read = readSmallFile(path, Limit, bytes, why, FileKinds::Any);
  writer.join();
  EXPECT_EQ(read, c.expected) << why;
  EXPECT_EQ(bytes.size(), c.expected == SmallFileRead::Read ? c.size : 0u);
  for (size_t k = 0; k < bytes.size(); ++k) ASSERT_EQ(bytes[k], static_cast<uint8_t>(k * 7)) << k;
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoundedReads,
                         testing::Values(BoundCase{"empty", 0, SmallFileRead::Read},
                                         BoundCase{"one_short", Limit - 1, SmallFileRead::Read},
                                         BoundCase{"at_the_limit", Limit, SmallFileRead::Read},
                                         BoundCase{"one_past", Limit + 1, SmallFileRead::TooLong},
                                         BoundCase{"far_past", 3 * Limit, SmallFileRead::TooLong}));

TEST(BoundedReads, AHostReadsNoPipe) {
  const std::string path = folderFor("host") + "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::vector<uint8_t> bytes;
  std::string why;
  // Opened without blocking, even with no writer, and refused.
  EXPECT_EQ(readSmallFile(path, Limit, bytes, why), SmallFileRead::NotRegular);
}

TEST(ReplaceFileWhole, WritesAllAndLeavesNothingBeside) {
  const std::string folder = folderFor("replace");
  const std::string path = folder + "gradient.txt";
  writeBytes(path, 100);
  const std::string text = "linear\n";
  std::string why;
  ASSERT_TRUE(replaceFileWhole(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), why)) << why;
  std::vector<uint8_t> bytes;
  ASSERT_EQ(readSmallFile(path, Limit, bytes, why), SmallFileRead::Read);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) entries += entry.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1u);
}

TEST(ReplaceFileWhole, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const std::string folder = folderFor("locked");
  const std::string path = folder + "gradient.txt";
  writeBytes(path, 10);
  ::chmod(folder.c_str(), 0500);
  std::string why;
  const uint8_t byte = 1;
  EXPECT_FALSE(replaceFileWhole(path, &byte, 1, why));
  ::chmod(folder.c_str(), 0700);
  EXPECT_NE(why.find(path), std::string::npos) << why;
  EXPECT_EQ(std::filesystem::file_size(path), 10u);
}

TEST(ReplaceFileWhole, AMissingFolderIsOneLine) {
  const std::string path = folderFor("gone") + "missing/gradient.txt";
  std::string why;
  const uint8_t byte = 1;
  EXPECT_FALSE(replaceFileWhole(path, &byte, 1, why));
  EXPECT_EQ(why.find('\n'), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
