// vorlith-render's failures at every stage of writing, and its video library:
// FFmpeg is in the process for --video alone; a video library that is missing,
// damaged or of another build fails --video in one line while the other
// outputs work; an encoder that fails mid-clip, a write that fails only when a
// small file is flushed at its close, and a final rename that fails each give
// exit 1, one line, and leave neither the file nor a temporary one (an earlier
// file keeps its bytes).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/tool_run.h"

namespace {

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> result;
  size_t at = 0;
  while (at < line.size()) {
    const size_t next = line.find(' ', at);
    const size_t end = next == std::string::npos ? line.size() : next;
    if (end > at) result.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return result;
}

struct Child {
  pid_t pid = -1;
  std::string outPath;
  int errPipe = -1;  // the reading end
};

// `program` with `args` in `folder`, its stdout in a file and its stderr on a
// pipe (which no file size limit reaches), under a file size limit, SIGXFSZ
// at its default.
Child start(const char* program, const std::vector<std::string>& args, const std::string& folder,
            rlim_t fileSizeLimit = RLIM_INFINITY) {
  static int started = 0;
  Child c;
  c.outPath = tempPath("child-" + std::to_string(++started) + ".out");
  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0) return c;
  c.errPipe = err[0];
  std::vector<std::string> all = args;
  all.insert(all.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  c.pid = ::fork();
  if (c.pid != 0) {
    ::close(err[1]);
    return c;
  }
  const int out = ::open(c.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(err[1], 2) < 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
  ::signal(SIGXFSZ, SIG_DFL);
  if (fileSizeLimit != RLIM_INFINITY) {
    const struct rlimit limit {fileSizeLimit, fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
  }
  ::execv(program, argv.data());
  ::_exit(127);
}

struct End {
  int exitCode = -1;
  int signal = 0;
  std::string err;
};

End finish(const Child& c) {
  End e;
  // A message is one line: the pipe's buffer holds it while the tool runs.
  char buffer[4096];
  for (ssize_t n; (n = ::read(c.errPipe, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    e.err.append(buffer, static_cast<size_t>(n));
  }
  ::close(c.errPipe);
  int status = 0;
  ::waitpid(c.pid, &status, 0);
  if (WIFEXITED(status)) e.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
  return e;
}

End run(const char* program, const std::string& args, const std::string& folder, rlim_t limit = RLIM_INFINITY) {
  return finish(start(program, words(args), folder, limit));
}

bool hasTemporary(const std::string& folder) {
  for (const std::string& name : folderEntries(folder)) {
    if (name.find(".partial-") != std::string::npos) return true;
  }
  return false;
}

// Waits (at most 30 s) until the tool, held opening `pipe` for writing, has
// made its temporary files; then reads the pipe to its end after `meanwhile`.
void holdAtPipe(const std::string& folder, const std::string& pipe, const std::function<void()>& meanwhile) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!hasTemporary(folder) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(hasTemporary(folder));
  meanwhile();
  const int fd = ::open(pipe.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  char buffer[4096];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
  ::close(fd);
}

// Whether the running process maps a library whose name holds `part`.
bool maps(pid_t pid, const std::string& part) {
  // A /proc file has no size to seek to: read it as a stream.
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find(part) != std::string::npos;
}

TEST(RenderFailuresTest, FfmpegIsLoadedForAVideoAlone) {
  for (const bool video : {false, true}) {
    SCOPED_TRACE(video ? "with --video" : "without --video");
    const std::string folder = freshFolder("maps");
    ASSERT_EQ(::mkfifo((folder + "pipe").c_str(), 0644), 0);
    const Child c = start(VORLITH_RENDER_TOOL,
                          words(std::string("--size 16x16 --frames 2 --png a.png --gif a.gif --raw pipe") +
                                (video ? " --video a.mp4" : "")),
                          folder);
    bool ffmpeg = false;
    holdAtPipe(folder, folder + "pipe", [&] { ffmpeg = maps(c.pid, "libavcodec"); });
    const End e = finish(c);
    EXPECT_EQ(e.exitCode, 0) << e.err;
    EXPECT_EQ(ffmpeg, video);
  }
}

TEST(RenderFailuresTest, AVideoLibraryThatCannotBeUsedFailsTheVideoAlone) {
  struct Build {
    const char* what;
    const char* program;
    const char* says;
  };
  const Build builds[] = {
      {"missing", VORLITH_RENDER_VIDEO_MISSING, "No such file or directory"},
      {"no shared object", VORLITH_RENDER_VIDEO_BROKEN, "not-a-library.so"},
      {"another build's", VORLITH_RENDER_VIDEO_STALE, "is not this program's MP4 writer"},
  };
  for (const Build& b : builds) {
    SCOPED_TRACE(b.what);
    const std::string folder = freshFolder("no-video");
    writeFile(folder + "a.mp4", "an earlier file");
    const End video = run(b.program, "--size 16x16 --frames 2 --png a.png --video a.mp4", folder);
    EXPECT_EQ(video.exitCode, 1);
    EXPECT_TRUE(isOneMessage(video.err));
    EXPECT_NE(video.err.find("cannot load the video library for --video"), std::string::npos) << video.err;
    EXPECT_NE(video.err.find(b.says), std::string::npos) << video.err;
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"a.mp4"});
    EXPECT_EQ(readFile(folder + "a.mp4"), "an earlier file");
    // Everything else needs no video library.
    const End others = run(b.program, "--size 16x16 --frames 2 --png a.png --gif a.gif --raw a.raw", folder);
    EXPECT_EQ(others.exitCode, 0) << others.err;
    EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"a.gif", "a.mp4", "a.png", "a.raw"}));
  }
}

TEST(RenderFailuresTest, AnEncoderFailureMidClipLeavesNoFile) {
  for (const uint32_t threads : {1u, 8u}) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::to_string(threads) + (earlier ? " threads, over earlier files" : " threads, new files"));
      const std::string folder = freshFolder("encoder-failure");
      if (earlier) {
        for (const char* name : {"a.raw", "a.gif", "a.mp4"}) writeFile(folder + name, "an earlier file");
      }
      const End e = run(VORLITH_RENDER_VIDEO_FAILING,
                        "--size 32x24 --frames 12 --threads " + std::to_string(threads) +
                            " --raw a.raw --gif a.gif --png a.png --video a.mp4",
                        folder);
      EXPECT_EQ(e.signal, 0);
      EXPECT_EQ(e.exitCode, 1);
      EXPECT_TRUE(isOneMessage(e.err));
      EXPECT_NE(e.err.find("cannot write a.mp4: cannot encode the video: the encoder failed at frame 3"),
                std::string::npos)
          << e.err;
      EXPECT_EQ(folderEntries(folder),
                earlier ? (std::vector<std::string>{"a.gif", "a.mp4", "a.raw"}) : std::vector<std::string>{});
      for (const std::string& name : folderEntries(folder)) EXPECT_EQ(readFile(folder + name), "an earlier file");
    }
  }
}

// Outputs of a few bytes stay in the stream's buffer until the file is
// finished: a file size limit of 2 bytes fails them only then.
TEST(RenderFailuresTest, AFailureAtTheCloseOfASmallOutputLeavesNoFile) {
  const char* outputs[] = {"--size 1x1 --raw out",  "--size 1x1 --rgb out",  "--size 1x1 --png out",
                           "--size 1x1 --gif out",  "--size 2x2 --video out", "--write-gradient out",
                           "--write-gradient-record out"};
  for (const char* args : outputs) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(args) + (earlier ? ", over an earlier file" : ", a new file"));
      const std::string folder = freshFolder("small");
      if (earlier) writeFile(folder + "out", "an earlier file");
      const End e = run(VORLITH_RENDER_TOOL, args, folder, 2);
      EXPECT_EQ(e.signal, 0);
      EXPECT_EQ(e.exitCode, 1);
      EXPECT_TRUE(isOneMessage(e.err));
      EXPECT_NE(e.err.find(std::strerror(EFBIG)), std::string::npos) << e.err;
      EXPECT_EQ(folderEntries(folder), earlier ? std::vector<std::string>{"out"} : std::vector<std::string>{});
      if (earlier) {
        EXPECT_EQ(readFile(folder + "out"), "an earlier file");
      }
    }
  }
}

// The last step, the rename onto the name, fails when a folder took the name
// meanwhile: exit 1, one line, and the temporary file gone.
TEST(RenderFailuresTest, AFailureAtTheFinalRenameLeavesNoTemporary) {
  const char* runs[] = {"--size 1x1 --raw a --rgb pipe", "--size 3x2 --png a --raw pipe",
                        "--write-gradient a --write-gradient-record pipe"};
  for (const char* args : runs) {
    SCOPED_TRACE(args);
    const std::string folder = freshFolder("rename");
    ASSERT_EQ(::mkfifo((folder + "pipe").c_str(), 0644), 0);
    const Child c = start(VORLITH_RENDER_TOOL, words(args), folder);
    holdAtPipe(folder, folder + "pipe", [&] {
      std::filesystem::create_directory(folder + "a");
      writeFile(folder + "a/kept", "");
    });
    const End e = finish(c);
    EXPECT_EQ(e.exitCode, 1);
    EXPECT_TRUE(isOneMessage(e.err));
    EXPECT_NE(e.err.find("cannot write a: "), std::string::npos) << e.err;
    EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"a", "pipe"}));
    EXPECT_EQ(folderEntries(folder + "a"), std::vector<std::string>{"kept"});
  }
}

}  // namespace
