// vorlith-render's command line in the grammar of the Linux programs: the
// frame rate under the name that says what it does and under --fps, the
// grammar's spellings, the usage's settings from the settings table; and
// its ending signals: each ends a run that is drawing by that very signal,
// with its temporary files gone, and one ignored by whoever started the run
// (nohup) stays ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/settings_table.h"
#include "tests/engine/tool_process.h"
#include "tests/engine/tool_run.h"

namespace {

TEST(RenderCommandLineTest, TheFrameRateHasTwoNamesAndEverySpelling) {
  const std::string expected = tempPath("rate-expected.raw");
  ASSERT_EQ(runTool("--size 40x30 --frames 4 --frame-rate 7 --raw " + expected).exitCode, 0);
  for (const char* spelling : {"--fps 7", "--frame-rate=7", "-fps=7", "-frame-rate 7"}) {
    SCOPED_TRACE(spelling);
    const std::string raw = tempPath("rate.raw");
    const ToolRun run = runTool(std::string("--size 40x30 --frames 4 ") + spelling + " --raw " + raw);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(raw), readFile(expected));
  }
  // The rate places the frames: another rate, other frames.
  const std::string other = tempPath("rate-other.raw");
  ASSERT_EQ(runTool("--size 40x30 --frames 4 --raw " + other).exitCode, 0);
  EXPECT_NE(readFile(other), readFile(expected));
  const ToolRun refused = runTool("--size 40x30 --frame-rate 1001 --palette");
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("bad value for --frame-rate: '1001' (expected 1..1000)"), std::string::npos)
      << refused.err;
}

// Each setting the usage shows with its range and default as the table has
// them; the limit with the render's own range, which takes 0.
TEST(RenderCommandLineTest, TheUsageTakesTheSettingsFromTheTable) {
  const ToolRun run = runTool("--help");
  ASSERT_EQ(run.exitCode, 0);
  for (const SettingInfo& s : numericSettings) {
    if (s.optionName == nullptr) continue;
    SCOPED_TRACE(s.optionName);
    const size_t at = run.out.find(std::string("\n  --") + s.optionName + " ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string entry = run.out.substr(at, run.out.find("\n  --", at + 1) - at);
    const std::string range =
        std::string(s.optionName) == "iterations" ? "0..255" : std::to_string(s.low) + ".." + std::to_string(s.high);
    EXPECT_NE(entry.find(range), std::string::npos) << entry;
    EXPECT_NE(entry.find("(default " + std::to_string(s.defaultValue)), std::string::npos) << entry;
  }
  // The words as they read, wherever a line breaks.
  std::string words;
  for (const std::string& word : ::words(run.out)) words += word + " ";
  for (const char* shown : {"--frame-rate F", "also --fps F", "also --it N", "--map FILE", "--no-map-path"}) {
    EXPECT_NE(words.find(shown), std::string::npos) << shown;
  }
  const std::string limit = tempPath("limit-0.raw");
  EXPECT_EQ(runTool("--size 16x12 --it 0 --raw " + limit).exitCode, 0);
}

bool hasTemporary(const std::string& folder) {
  for (const std::string& name : folderEntries(folder)) {
    if (name.find(".partial-") != std::string::npos) return true;
  }
  return false;
}

bool waitForTemporary(const std::string& folder) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!hasTemporary(folder) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return hasTemporary(folder);
}

// A clip long enough to be drawing still when the signal comes.
const char* const LongClip = "--size 1280x720 --model 7 --it 255 --zoom 100 --frames 100000 --threads 2 --quiet ";

TEST(RenderCommandLineTest, AnEndingSignalWhileDrawingLeavesNoFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string folder = freshFolder("drawing");
    const ToolProcess process = startTool(toolStart(std::string(LongClip) + "--raw " + folder + "a.raw --gif " +
                                                    folder + "a.gif --png " + folder + "a.png --map " + folder +
                                                    "m.png"));
    ASSERT_TRUE(waitForTemporary(folder));
    // Frames are written by now, or being drawn.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(process.pid, signal);
    const ToolEnd run = waitForTool(process, std::chrono::seconds(10));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, signal);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{});
  }
}

// The tool started as nohup starts it: SIGHUP ignored, and so it stays;
// SIGTERM still ends it, cleaning up.
TEST(RenderCommandLineTest, AnIgnoredSignalStaysIgnored) {
  const std::string folder = freshFolder("nohup");
  const std::vector<std::string> words = ::words(std::string(VORLITH_RENDER_TOOL " ") + LongClip + "--raw " + folder +
                                                 "a.raw");
  std::vector<std::string> args = words;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string err = tempPath("nohup.err");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::dup2(out, STDERR_FILENO) < 0) ::_exit(127);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    for (int s : {SIGINT, SIGTERM, SIGPIPE}) ::sigaction(s, &action, nullptr);
    action.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  const ToolProcess process{pid, "", err};
  ASSERT_TRUE(waitForTemporary(folder));
  ::kill(pid, SIGHUP);
  // Ended by it, the tool would be gone within milliseconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "SIGHUP ended the tool";
  ::kill(pid, SIGTERM);
  const ToolEnd run = waitForTool(process, std::chrono::seconds(10));
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{});
}

}  // namespace
