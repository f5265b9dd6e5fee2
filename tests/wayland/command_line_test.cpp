// vorlith-wayland as a command-line program, before and without a working
// compositor: a bad command line is one line and exit 2; no compositor is one
// line and exit 1; a compositor that never answers still lets SIGTERM, SIGINT
// and SIGHUP end it at once, by that signal; one that hangs up is exit 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

struct ClientRun {
  pid_t pid = -1;
  std::string folder;
  int status = 0;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string freshFolder() {
  static int made = 0;
  const std::string path = std::string(VORLITH_WAYLAND_WORK) + "/run-" + std::to_string(++made) + "/";
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

// A runtime folder for a socket: short, in /tmp, since a Unix socket's path
// holds at most 107 bytes and the build folder may lie deep. Removed at exit.
std::string freshRuntimeFolder() {
  struct Made {
    std::string path;
    ~Made() { std::filesystem::remove_all(path); }
  };
  static const Made root = [] {
    char pattern[] = "/tmp/vorlith-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    return Made{pattern};
  }();
  static int made = 0;
  const std::string path = root.path + "/" + std::to_string(++made) + "/";
  std::filesystem::create_directories(path);
  ::chmod(path.c_str(), 0700);
  return path;
}

// The client with these arguments, WAYLAND_DISPLAY=display in the runtime
// folder `runtime` (by default the run's own folder).
ClientRun start(const std::vector<std::string>& args, const std::string& folder, const std::string& display,
                const std::string& runtime = "") {
  ClientRun run;
  run.folder = folder;
  std::vector<std::string> argv = {VORLITH_WAYLAND_CLIENT};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string out = folder + "out", err = folder + "err";
  run.pid = ::fork();
  if (run.pid == 0) {
    ::setenv("XDG_RUNTIME_DIR", (runtime.empty() ? folder : runtime).c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", display.c_str(), 1);
    ::setenv("HOME", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    ::unsetenv("WAYLAND_SOCKET");
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(o, 1);
    ::dup2(e, 2);
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  return run;
}

// Waits at most timeoutMs; false (and the run killed) when it goes on.
bool waitEnd(ClientRun& run, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 10) {
    if (::waitpid(run.pid, &run.status, WNOHANG) == run.pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(run.pid, SIGKILL);
  ::waitpid(run.pid, &run.status, 0);
  return false;
}

testing::AssertionResult isOneLine(const std::string& err) {
  if (err.rfind("vorlith-wayland: ", 0) == 0 && err.find('\n') == err.size() - 1) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "stderr is not one line of vorlith-wayland: '" << err << "'";
}

// A socket where a compositor would be, that accepts and says nothing.
struct SilentCompositor {
  int listener = -1;
  explicit SilentCompositor(const std::string& path) {
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 4);
  }
  // The client's connection, once it has connected.
  int accepted() { return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); }
  ~SilentCompositor() { ::close(listener); }
};

TEST(CommandLineTest, BadOptionsAreOneLineAndExitTwo) {
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--colour", "red"}, "vorlith-wayland: unknown option --colour (see vorlith-wayland --help)\n"},
      {{"--fps", "0"}, "vorlith-wayland: bad value for --fps: '0' (expected 1..1000) (see vorlith-wayland --help)\n"},
      {{"--saver", "--background"},
       "vorlith-wayland: --saver and --background exclude each other (see vorlith-wayland --help)\n"},
      {{"--root"}, "vorlith-wayland: --root is an option of the X11 saver, vorlith (see vorlith-wayland --help)\n"},
      {{"--model"}, "vorlith-wayland: --model needs a value (see vorlith-wayland --help)\n"},
  };
  for (const auto& c : cases) {
    const std::string folder = freshFolder();
    ClientRun run = start(c.args, folder, "no-compositor");
    ASSERT_TRUE(waitEnd(run, 5000));
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2) << c.line;
    EXPECT_EQ(readFile(folder + "err"), c.line);
    EXPECT_EQ(readFile(folder + "out"), "");
  }
}

TEST(CommandLineTest, MissingGradientFileIsExitTwo) {
  const std::string folder = freshFolder();
  ClientRun run = start({"--gradient", folder + "none.gradient"}, folder, "no-compositor");
  ASSERT_TRUE(waitEnd(run, 5000));
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2);
  const std::string err = readFile(folder + "err");
  EXPECT_TRUE(isOneLine(err));
  EXPECT_NE(err.find("none.gradient"), std::string::npos) << err;
}

TEST(CommandLineTest, HelpGoesToStdout) {
  const std::string folder = freshFolder();
  ClientRun run = start({"--help"}, folder, "no-compositor");
  ASSERT_TRUE(waitEnd(run, 5000));
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
  EXPECT_EQ(readFile(folder + "out").rfind("usage: vorlith-wayland ", 0), 0u);
  EXPECT_EQ(readFile(folder + "err"), "");
}

TEST(CommandLineTest, NoCompositorIsOneLineAndExitOne) {
  const std::string folder = freshFolder();
  ClientRun run = start({"--saver"}, folder, "wayland-none");
  ASSERT_TRUE(waitEnd(run, 5000));
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1);
  const std::string err = readFile(folder + "err");
  EXPECT_TRUE(isOneLine(err));
  EXPECT_NE(err.find("cannot connect to the Wayland compositor at wayland-none"), std::string::npos) << err;
}

// Waiting for a compositor's first answer is a wait like any other.
TEST(CommandLineTest, EndingSignalsEndItWhileTheCompositorIsSilent) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string folder = freshFolder();
    const std::string runtime = freshRuntimeFolder();
    SilentCompositor compositor(runtime + "wayland-silent");
    ClientRun run = start({"--saver"}, folder, "wayland-silent", runtime);
    const int connection = compositor.accepted();
    ASSERT_GE(connection, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(::waitpid(run.pid, &run.status, WNOHANG), 0) << "it did not wait for the compositor";
    const auto sent = std::chrono::steady_clock::now();
    ::kill(run.pid, signal);
    ASSERT_TRUE(waitEnd(run, 2000)) << "still running 2 s after signal " << signal;
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1000));
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal) << "status " << run.status;
    EXPECT_EQ(readFile(folder + "err"), "");
    ::close(connection);
  }
}

TEST(CommandLineTest, CompositorHangingUpIsOneLineAndExitOne) {
  const std::string folder = freshFolder();
  const std::string runtime = freshRuntimeFolder();
  SilentCompositor compositor(runtime + "wayland-brief");
  ClientRun run = start({"--background"}, folder, "wayland-brief", runtime);
  const int connection = compositor.accepted();
  ASSERT_GE(connection, 0);
  ::close(connection);
  ASSERT_TRUE(waitEnd(run, 5000));
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << "status " << run.status;
  const std::string err = readFile(folder + "err");
  EXPECT_TRUE(isOneLine(err));
  EXPECT_NE(err.find("the compositor closed the connection"), std::string::npos) << err;
}

}  // namespace
