// The files vorlith-render replaces keep what they had: permission bits, owner
// and group; a file with a second name is written in place, so both names see
// the new bytes; a file its user could not open for writing is refused as a
// shell's redirection refuses it. Run as the test's user and, where that is
// root, once more as an unprivileged user (uid 65534 through setpriv), each
// in a folder of the build.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/tool_run.h"

namespace {

constexpr uid_t Nobody = 65534;
const std::string Bytes = "an earlier file";

// Who runs the tool: the test's own user, or uid and gid 65534 with no other group.
struct Writer {
  const char* name;
  bool unprivileged;
};

uid_t writerUid(const Writer& w) { return w.unprivileged ? Nobody : ::geteuid(); }
gid_t writerGid(const Writer& w) { return w.unprivileged ? Nobody : ::getegid(); }

ToolRun runAs(const Writer& w, const std::string& args, const std::string& folder) {
  if (!w.unprivileged) return runTool(args, folder);
  const std::string out = tempPath("as-nobody.out");
  const std::string err = tempPath("as-nobody.err");
  const std::string command = "cd '" + folder + "' && setpriv --reuid=65534 --regid=65534 --clear-groups " +
                              VORLITH_RENDER_TOOL " " + args + " >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

// A folder the writer owns; false where the writer cannot reach the build
// folder (a checkout under a private home).
bool writersFolder(const Writer& w, const std::string& name, std::string& folder) {
  folder = freshFolder(name);
  if (!w.unprivileged) return true;
  // The scratch folder is the test's own: let others pass through it.
  ::chmod(scratchFolder().c_str(), 0711);
  if (::chown(folder.c_str(), Nobody, Nobody) != 0) return false;
  const std::string probe = "setpriv --reuid=65534 --regid=65534 --clear-groups test -w '" + folder + "'";
  return std::system(probe.c_str()) == 0;
}

struct stat statOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path << ": " << std::strerror(errno);
  return info;
}

void makeFile(const std::string& path, mode_t mode, uid_t owner, gid_t group) {
  writeFile(path, Bytes);
  ASSERT_EQ(::chown(path.c_str(), owner, group), 0) << std::strerror(errno);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << std::strerror(errno);
}

const Writer writers[] = {{"as the test's user", false}, {"as uid 65534", true}};

// The 8x8 frame of the defaults, 64 bytes.
std::string expectedFrame() {
  const std::string raw = tempPath("expected.raw");
  EXPECT_EQ(runTool("--size 8x8 --raw " + raw).exitCode, 0);
  return readFile(raw);
}

TEST(RenderFilesTest, AReplacedFileKeepsItsModeOwnerAndGroup) {
  const std::string frame = expectedFrame();
  ASSERT_EQ(frame.size(), 64u);
  struct Case {
    const char* what;
    mode_t mode;
    bool otherOwner;  // the file belongs to another user than the writer (who may write it)
  };
  const Case cases[] = {
      {"private", 0600, false},          {"group writable", 0660, false},    {"readable by all", 0644, false},
      {"executable", 0755, false},       {"another user's, writable", 0666, true},
  };
  for (const Writer& w : writers) {
    if (w.unprivileged && ::geteuid() != 0) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.name) + ", " + c.what);
      if (c.otherOwner && ::geteuid() != 0) continue;  // only root makes another user's file
      std::string folder;
      if (!writersFolder(w, "kept", folder)) GTEST_SKIP() << "uid 65534 cannot reach the build folder";
      const uid_t owner = c.otherOwner ? (w.unprivileged ? 0 : Nobody) : writerUid(w);
      const gid_t group = c.otherOwner ? (w.unprivileged ? 0 : Nobody) : writerGid(w);
      makeFile(folder + "out.raw", c.mode, owner, group);
      const ToolRun run = runAs(w, "--size 8x8 --raw out.raw", folder);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(readFile(folder + "out.raw"), frame);
      const struct stat after = statOf(folder + "out.raw");
      EXPECT_EQ(after.st_mode & 07777, c.mode);
      EXPECT_EQ(after.st_uid, owner);
      EXPECT_EQ(after.st_gid, group);
      EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"out.raw"});
    }
  }
}

TEST(RenderFilesTest, AFileWithASecondNameIsWrittenInPlace) {
  const std::string frame = expectedFrame();
  for (const Writer& w : writers) {
    if (w.unprivileged && ::geteuid() != 0) continue;
    SCOPED_TRACE(w.name);
    std::string folder;
    if (!writersFolder(w, "linked", folder)) GTEST_SKIP() << "uid 65534 cannot reach the build folder";
    makeFile(folder + "out.raw", 0640, writerUid(w), writerGid(w));
    ASSERT_EQ(::link((folder + "out.raw").c_str(), (folder + "other.raw").c_str()), 0);
    const ino_t inode = statOf(folder + "out.raw").st_ino;
    const ToolRun run = runAs(w, "--size 8x8 --raw out.raw", folder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(folder + "out.raw"), frame);
    EXPECT_EQ(readFile(folder + "other.raw"), frame);
    EXPECT_EQ(statOf(folder + "out.raw").st_ino, inode);
    EXPECT_EQ(statOf(folder + "out.raw").st_nlink, 2u);
    EXPECT_EQ(statOf(folder + "out.raw").st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"other.raw", "out.raw"}));
  }
}

// A read-only file: the shell refuses `>` on it for its owner and lets root
// write it; so does the tool, root's copy keeping its mode.
TEST(RenderFilesTest, AFileTheWriterCannotOpenIsRefused) {
  const std::string frame = expectedFrame();
  for (const Writer& w : writers) {
    if (w.unprivileged && ::geteuid() != 0) continue;
    SCOPED_TRACE(w.name);
    std::string folder;
    if (!writersFolder(w, "read-only", folder)) GTEST_SKIP() << "uid 65534 cannot reach the build folder";
    makeFile(folder + "out.png", 0444, writerUid(w), writerGid(w));
    const bool privileged = writerUid(w) == 0;
    const std::string shell = "cd '" + folder + "' && " +
                              (w.unprivileged ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
                              "sh -c 'true >>out.png' 2>/dev/null";
    ASSERT_EQ(std::system(shell.c_str()) == 0, privileged);
    const ToolRun run = runAs(w, "--size 8x8 --raw out.raw --png out.png", folder);
    if (privileged) {
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_NE(readFile(folder + "out.png"), Bytes);
      EXPECT_EQ(statOf(folder + "out.png").st_mode & 07777, 0444u);
      EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"out.png", "out.raw"}));
    } else {
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_TRUE(isOneMessage(run.err));
      EXPECT_NE(run.err.find("out.png: " + std::string(std::strerror(EACCES))), std::string::npos) << run.err;
      EXPECT_EQ(readFile(folder + "out.png"), Bytes);
      EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"out.png"});
    }
  }
}

// Root writing a user's file through a symlink: the link stays, the file stays the user's.
TEST(RenderFilesTest, RootWritingThroughALinkKeepsTheUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const std::string frame = expectedFrame();
  const std::string folder = freshFolder("through-link");
  std::filesystem::create_directory(folder + "home");
  makeFile(folder + "home/picture.raw", 0640, Nobody, Nobody);
  std::filesystem::create_symlink("home/picture.raw", folder + "link.raw");
  const ToolRun run = runTool("--size 8x8 --raw link.raw", folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "link.raw"));
  EXPECT_EQ(readFile(folder + "home/picture.raw"), frame);
  const struct stat after = statOf(folder + "home/picture.raw");
  EXPECT_EQ(after.st_uid, Nobody);
  EXPECT_EQ(after.st_gid, Nobody);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(folderEntries(folder + "home"), std::vector<std::string>{"picture.raw"});
}

}  // namespace
