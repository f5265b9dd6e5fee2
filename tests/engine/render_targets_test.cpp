// Where vorlith-render's bytes go: a device, a named pipe, a socket and
// standard output are written in place and never replaced; a symlink stays a
// link and its file gets the bytes; two names for one file are refused; a
// write that fails after the output was opened, or a signal, leaves neither
// the file nor a temporary one. Every file is made in the test's scratch
// folder: the devices are private nodes made with mknod, never /dev's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/tool_process.h"
#include "tests/engine/tool_run.h"

namespace {

// One output of each kind, each a few frames, so a clip writes more than once.
struct Output {
  const char* option;
  const char* frameArgs;
};

const Output everyOutput[] = {
    {"--raw", "--size 64x48 --frames 3"},   {"--rgb", "--size 64x48 --frames 3"},
    {"--png", "--size 64x48 --frames 3"},   {"--gif", "--size 64x48 --frames 3"},
    {"--video", "--size 64x48 --frames 3"},
};

// The outputs that can go to a stream: an MP4 file is written out of order.
const Output streamOutputs[] = {
    {"--raw", "--size 64x48 --frames 3"},
    {"--rgb", "--size 64x48 --frames 3"},
    {"--png", "--size 64x48 --frames 3"},
    {"--gif", "--size 64x48 --frames 3"},
};

std::string argsOf(const Output& o, const std::string& file) {
  return std::string(o.frameArgs) + " " + o.option + " " + file;
}

// What the output holds when written to a regular file.
std::string bytesInAFile(const Output& o) {
  const std::string folder = freshFolder("reference");
  const ToolRun run = runTool(argsOf(o, folder + "out"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return readFile(folder + "out");
}

struct Node {
  unsigned major, minor;
};
constexpr Node nullDevice{1, 3};
constexpr Node fullDevice{1, 7};

// A character device node of our own; false (and the reason) where mknod is
// not permitted, outside root or in a container that forbids it.
bool makeDevice(const std::string& path, Node n, std::string& why) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(n.major, n.minor)) == 0) return true;
  why = std::strerror(errno);
  return false;
}

struct stat statOf(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info;
}

bool hasTemporary(const std::string& folder) {
  for (const std::string& name : folderEntries(folder)) {
    if (name.find(".partial-") != std::string::npos) return true;
  }
  return false;
}

#define MAKE_DEVICE_OR_SKIP(path, node)                                                          \
  do {                                                                                           \
    std::string why;                                                                             \
    if (!makeDevice(path, node, why)) GTEST_SKIP() << "cannot make a device node here: " << why; \
  } while (0)

TEST(RenderTargetsTest, DeviceIsWrittenInPlace) {
  for (const Output& o : everyOutput) {
    SCOPED_TRACE(o.option);
    const std::string folder = freshFolder("null");
    MAKE_DEVICE_OR_SKIP(folder + "null", nullDevice);
    const struct stat before = statOf(folder + "null");
    const ToolRun run = runTool(argsOf(o, folder + "null"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const struct stat after = statOf(folder + "null");
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"null"});  // no temporary file beside it
  }
}

// Each output on a full device, beside a regular file: the failure names the
// device and the cause, and the regular file is not left either. The PNG
// fails once in libpng's writes and once where the whole picture waited in
// the stream's buffer.
TEST(RenderTargetsTest, FullDeviceFailsWithTheCause) {
  struct Full {
    const char* what;
    std::string args;  // "@" is the device, "#" the regular file beside it
  };
  const Full cases[] = {
      {"--raw", "--size 64x48 --frames 3 --raw @ --png #"},
      {"--rgb", "--size 64x48 --frames 3 --rgb @ --raw #"},
      {"--png, while libpng writes", "--size 640x480 --it 255 --png @ --raw #"},
      {"--png, at the flush", "--size 8x8 --png @ --raw #"},
      {"--gif", "--size 64x48 --frames 3 --gif @ --raw #"},
      {"--video", "--size 64x48 --frames 3 --video @ --raw #"},
  };
  for (const Full& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = freshFolder("full");
    MAKE_DEVICE_OR_SKIP(folder + "full", fullDevice);
    std::string args = c.args;
    args.replace(args.find('@'), 1, folder + "full");
    args.replace(args.find('#'), 1, folder + "beside");
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(isOneMessage(run.err));
    EXPECT_NE(run.err.find(folder + "full"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::strerror(ENOSPC)), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(S_ISCHR(statOf(folder + "full").st_mode));
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"full"});
  }
}

TEST(RenderTargetsTest, NamedPipeGetsTheBytes) {
  for (const Output& o : streamOutputs) {
    SCOPED_TRACE(o.option);
    const std::string expected = bytesInAFile(o);
    ASSERT_FALSE(expected.empty());
    const std::string folder = freshFolder("fifo");
    ASSERT_EQ(::mkfifo((folder + "pipe").c_str(), 0644), 0) << std::strerror(errno);
    NamedPipeReader reader(folder + "pipe");
    const ToolEnd run = runToolWith(toolStart(argsOf(o, folder + "pipe")));
    const std::string got = reader.finish();
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(got == expected) << got.size() << " bytes, expected " << expected.size();
    EXPECT_TRUE(S_ISFIFO(statOf(folder + "pipe").st_mode));
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"pipe"});
  }
}

// An MP4 file cannot be written to a pipe: refused before the pipe is opened,
// so its reader sees no writer come and go.
TEST(RenderTargetsTest, VideoToANamedPipeIsRefused) {
  const std::string folder = freshFolder("fifo-video");
  ASSERT_EQ(::mkfifo((folder + "pipe").c_str(), 0644), 0) << std::strerror(errno);
  NamedPipeReader reader(folder + "pipe");
  const ToolEnd run =
      runToolWith(toolStart("--size 64x48 --frames 3 --raw " + folder + "a.raw --video " + folder + "pipe"));
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(isOneMessage(run.err));
  EXPECT_EQ(reader.finish(), "");
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"pipe"});
}

TEST(RenderTargetsTest, SocketGetsTheBytes) {
  const Output o = streamOutputs[2];  // a PNG: a tool that reopened the socket would break the file
  const std::string expected = bytesInAFile(o);
  const std::string folder = freshFolder("socket");
  if (!SocketReader::fits(folder + "s")) GTEST_SKIP() << "the build folder's path is too long for a socket name";
  SocketReader reader(folder + "s");
  ASSERT_TRUE(reader.listeningNow()) << std::strerror(errno);
  const ToolEnd run = runToolWith(toolStart(argsOf(o, folder + "s")));
  const std::string got = reader.finish();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(got == expected) << got.size() << " bytes, expected " << expected.size();
  EXPECT_TRUE(S_ISSOCK(statOf(folder + "s").st_mode));
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"s"});
}

// '-' and a link to the process's own descriptor 1 (which no path names when
// it is a pipe) both reach the pipe; the link stays as it was.
TEST(RenderTargetsTest, StandardOutputIsWrittenInPlace) {
  for (const Output& o : streamOutputs) {
    const std::string expected = bytesInAFile(o);
    const std::string folder = freshFolder("stdout");
    std::filesystem::create_symlink("/proc/self/fd/1", folder + "out");
    for (const std::string& name : {std::string("-"), folder + "out"}) {
      SCOPED_TRACE(std::string(o.option) + " " + name);
      OutputPipe pipe;
      ToolStart start = toolStart(argsOf(o, name));
      start.standardOutput = pipe.writeEnd;
      const ToolProcess process = startTool(start);
      pipe.closeWriteEnd();
      const ToolEnd run = waitForTool(process);
      const std::string got = pipe.finish();
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(got == expected) << got.size() << " bytes, expected " << expected.size();
      EXPECT_EQ(std::filesystem::read_symlink(folder + "out"), "/proc/self/fd/1");
      EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"out"});
    }
  }
}

// The link's text stays; the file it leads to gets the bytes; no folder on
// the way keeps a temporary file.
TEST(RenderTargetsTest, SymlinkStaysALink) {
  struct Linked {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, text, made in this order
    std::string given;                                       // the name the tool gets
    std::string file;                                        // where the bytes should be
    bool fileThere;                                          // the file exists before the run
  };
  const Linked cases[] = {
      {"to a file", {{"out", "files/t.bin"}}, "out", "files/t.bin", true},
      {"to a name not there yet", {{"out", "files/t.bin"}}, "out", "files/t.bin", false},
      {"through a second link", {{"first", "files/t.bin"}, {"out", "first"}}, "out", "files/t.bin", true},
      {"relative to its own folder", {{"links/out", "../files/t.bin"}}, "links/out", "files/t.bin", false},
      {"absolute", {{"out", "@files/t.bin"}}, "out", "files/t.bin", true},
  };
  for (const Output& o : everyOutput) {
    const std::string expected = bytesInAFile(o);
    for (const Linked& c : cases) {
      SCOPED_TRACE(std::string(o.option) + ", a link " + c.what);
      const std::string folder = freshFolder("linked");
      std::filesystem::create_directories(folder + "files");
      std::filesystem::create_directories(folder + "links");
      if (c.fileThere) writeFile(folder + c.file, "an earlier file");
      for (const auto& [name, text] : c.links) {
        std::filesystem::create_symlink(text[0] == '@' ? folder + text.substr(1) : text, folder + name);
      }
      const ToolRun run = runTool(argsOf(o, c.given), folder);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_TRUE(readFile(folder + c.file) == expected);
      for (const auto& [name, text] : c.links) {
        EXPECT_TRUE(std::filesystem::is_symlink(folder + name)) << name;
        EXPECT_EQ(std::filesystem::read_symlink(folder + name).string(),
                  text[0] == '@' ? folder + text.substr(1) : text);
      }
      EXPECT_FALSE(hasTemporary(folder));
      EXPECT_EQ(folderEntries(folder + "files"), std::vector<std::string>{"t.bin"});
      EXPECT_EQ(folderEntries(folder + "links").size(), c.given == "links/out" ? 1u : 0u);
    }
  }
}

// Two names for one file are refused before anything is written: the file
// there keeps its bytes and nothing is created. "@" is the case's folder.
TEST(RenderTargetsTest, SameFileTwiceIsRefused) {
  struct Twice {
    const char* what;
    std::string args;
    std::vector<std::pair<std::string, std::string>> links;  // name, text ("" for a hard link to a.png)
    bool fileThere;                                          // a.png exists before the run
  };
  const Twice cases[] = {
      {"a new name and ./ before it", "--raw a.png --png ./a.png", {}, false},
      {"a new name and a path through its folder", "--png a.png --gif ../@a.png", {}, false},
      {"an absolute and a relative name", "--png @a.png --rgb a.png", {}, true},
      {"a file and its hard link", "--raw a.png --png b.png", {{"b.png", ""}}, true},
      {"a file and a link to it", "--png a.png --video b.png", {{"b.png", "a.png"}}, true},
      {"a new name and a link to it", "--png b.png --raw a.png", {{"b.png", "a.png"}}, false},
      {"the same name twice", "--png a.png --gif a.png", {}, false},
      {"standard output and a link to it", "--raw - --png b.png", {{"b.png", "/proc/self/fd/1"}}, false},
      {"the palette listing and a link to standard output", "--palette --rgb b.png", {{"b.png", "/proc/self/fd/1"}},
       false},
  };
  for (const Twice& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = freshFolder("twice");
    std::string args = c.args;
    const std::string folderName = std::filesystem::path(folder).parent_path().filename().string();
    for (size_t at = args.find("../@"); at != std::string::npos; at = args.find("../@")) {
      args.replace(at, 4, "../" + folderName + "/");
    }
    for (size_t at = args.find('@'); at != std::string::npos; at = args.find('@')) args.replace(at, 1, folder);
    if (c.fileThere) writeFile(folder + "a.png", "an earlier file");
    for (const auto& [name, text] : c.links) {
      if (text.empty()) {
        std::filesystem::create_hard_link(folder + "a.png", folder + name);
      } else {
        std::filesystem::create_symlink(text, folder + name);
      }
    }
    const std::vector<std::string> before = folderEntries(folder);
    const ToolRun run = runTool("--size 37x21 --frames 2 " + args, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(isOneMessage(run.err));
    EXPECT_NE(run.err.find("same file"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folderEntries(folder), before);
    if (c.fileThere) {
      EXPECT_EQ(readFile(folder + "a.png"), "an earlier file");
    }
  }
}

// A file size limit makes a write fail once the output is open and written
// to: exit 1 with the cause, and neither the file nor its temporary one left;
// an earlier file keeps its bytes. SIGXFSZ is ignored by the test's child as
// a shell's ulimit user might have it, or left to the tool.
TEST(RenderTargetsTest, WriteFailureAfterOpeningLeavesNoFile) {
  constexpr rlim_t limit = 16384;
  const Output big[] = {
      {"--raw", "--size 320x240 --frames 3"}, {"--rgb", "--size 320x240"},
      {"--png", "--size 640x480 --it 255"},   {"--gif", "--size 320x240 --frames 3 --it 255"},
      {"--video", "--size 320x240 --frames 20 --it 255"},
  };
  for (const Output& o : big) {
    for (const bool earlier : {false, true}) {
      for (const bool ignored : {true, false}) {
        SCOPED_TRACE(std::string(o.option) + (earlier ? ", over an earlier file" : ", a new file") +
                     (ignored ? ", SIGXFSZ ignored" : ", SIGXFSZ as the default"));
        const std::string folder = freshFolder("limited");
        if (earlier) writeFile(folder + "out", "an earlier file");
        ToolStart start = toolStart(argsOf(o, folder + "out"));
        start.fileSizeLimit = limit;
        start.fileSizeSignalIgnored = ignored;
        const ToolEnd run = runToolWith(start);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(isOneMessage(run.err));
        EXPECT_NE(run.err.find(std::strerror(EFBIG)), std::string::npos) << run.err;
        EXPECT_EQ(folderEntries(folder), earlier ? std::vector<std::string>{"out"} : std::vector<std::string>{});
        if (earlier) {
          EXPECT_EQ(readFile(folder + "out"), "an earlier file");
        }
      }
    }
  }
}

// The tool is held opening a named pipe no one reads, after it has made the
// PNG's temporary file; the signal then ends it, as that signal, and the
// temporary file goes with it.
TEST(RenderTargetsTest, EndingSignalRemovesTheTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string folder = freshFolder("signalled");
    ASSERT_EQ(::mkfifo((folder + "pipe").c_str(), 0644), 0) << std::strerror(errno);
    const ToolProcess process = startTool(toolStart("--png " + folder + "a.png --raw " + folder + "pipe"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!hasTemporary(folder) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(hasTemporary(folder));
    ::kill(process.pid, signal);
    const ToolEnd run = waitForTool(process, std::chrono::seconds(10));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, signal);
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"pipe"});
  }
}

// Standard output's reader is gone: the tool ends as a pipeline's writer
// does, by SIGPIPE, without a message, and the PNG's temporary file goes.
TEST(RenderTargetsTest, ClosedPipeEndsTheRunQuietly) {
  const std::string folder = freshFolder("broken");
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[0]);
  ToolStart start = toolStart("--size 320x240 --frames 5 --raw - --png " + folder + "a.png");
  start.standardOutput = ends[1];
  const ToolProcess process = startTool(start);
  ::close(ends[1]);
  const ToolEnd run = waitForTool(process);
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{});
}

}  // namespace
