// The PNG writer's failures: libpng's own message and the file's error are
// kept in the writer as one line, and nothing reaches stderr, where the tool
// prints its own line.
#include "media/png_writer.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What `work` printed on stderr.
std::string stderrOf(const std::function<void()>& work) {
  const std::string captured = scratchFolder() + "png-stderr.txt";
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  std::FILE* sink = std::fopen(captured.c_str(), "wb");
  if (saved < 0 || sink == nullptr) return "cannot capture stderr";
  ::dup2(::fileno(sink), STDERR_FILENO);
  work();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::fclose(sink);
  return readAll(captured);
}

const uint32_t grey[256] = {};

TEST(PngWriterTest, RefusedPictureKeepsLibpngsMessage) {
  const std::string path = scratchFolder() + "refused.png";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  PngWriter w;
  bool opened = true;
  const std::string printed = stderrOf([&] { opened = openPngWriter(w, out, 0, 5, grey); });
  std::fclose(out);
  EXPECT_FALSE(opened);
  EXPECT_EQ(printed, "");
  EXPECT_FALSE(w.failure.empty());
  EXPECT_EQ(w.failure.find('\n'), std::string::npos);
  EXPECT_NE(w.warning.find("width"), std::string::npos) << w.warning;  // libpng says which field
  EXPECT_EQ(w.png, nullptr);
}

// A private node like /dev/full: every write fails with ENOSPC, in the rows
// (a picture larger than the stream's buffer) or at the flush (one that fits).
TEST(PngWriterTest, FullDiskIsTheFailure) {
  const std::string device = scratchFolder() + "full";
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
  }
  struct Size {
    uint32_t width, height;
  };
  for (const Size size : {Size{2048, 512}, Size{8, 8}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::vector<uint8_t> rows(size_t{size.width} * size.height);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 2654435761u >> 24);  // no run to squeeze
    std::FILE* out = std::fopen(device.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    PngWriter w;
    bool written = true;
    const std::string printed = stderrOf([&] {
      if (!openPngWriter(w, out, size.width, size.height, grey)) {
        written = false;
        return;
      }
      written = writePngRows(w, rows.data(), size.width, size.height);
      written = closePngWriter(w) && written;
    });
    std::fclose(out);
    EXPECT_FALSE(written);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(w.failure, std::strerror(ENOSPC));
  }
  ::unlink(device.c_str());
}

}  // namespace
