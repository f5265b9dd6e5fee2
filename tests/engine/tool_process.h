#pragma once
// vorlith-render as a child process the test controls: its standard output on
// a descriptor of the test's (a pipe), a file size limit, a signal sent while
// it runs; and readers of the pipes, named pipes and sockets it writes to, on
// threads of their own. The wait for the tool has a limit and the readers
// stop when it has ended, so a tool that blocks fails the test instead of
// hanging it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/tool_run.h"

struct ToolStart {
  std::vector<std::string> args;
  std::string folder;       // working folder; empty: the test's own
  int standardOutput = -1;  // a descriptor to write to; -1: a scratch file, read back
  rlim_t fileSizeLimit = RLIM_INFINITY;
  bool fileSizeSignalIgnored = false;  // how the tool finds SIGXFSZ at start
};

struct ToolProcess {
  pid_t pid = -1;
  std::string outPath;  // empty when stdout was the caller's descriptor
  std::string errPath;
};

struct ToolEnd {
  int exitCode = -1;  // -1 unless it exited
  int signal = 0;     // the signal that ended it, if one did
  bool timedOut = false;
  std::string out;
  std::string err;
};

// The words of a command line; the names in these tests hold no spaces.
inline std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> result;
  std::istringstream in(line);
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

inline ToolStart toolStart(const std::string& args) {
  ToolStart s;
  s.args = words(args);
  return s;
}

inline ToolProcess startTool(const ToolStart& s) {
  static int started = 0;
  ToolProcess p;
  const std::string stem = tempPath("process-" + std::to_string(++started));
  if (s.standardOutput < 0) p.outPath = stem + ".out";
  p.errPath = stem + ".err";
  std::vector<std::string> args = s.args;
  args.insert(args.begin(), VORLITH_RENDER_TOOL);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  p.pid = ::fork();
  if (p.pid != 0) return p;
  // The child: only async-signal-safe calls until exec.
  if (!s.folder.empty() && ::chdir(s.folder.c_str()) != 0) ::_exit(127);
  const int out = s.standardOutput >= 0 ? s.standardOutput : ::open(p.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(p.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(127);
  // The signals the test sends end the tool whatever the test program's own settings are.
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(signal, &action, nullptr);
  action.sa_handler = s.fileSizeSignalIgnored ? SIG_IGN : SIG_DFL;
  ::sigaction(SIGXFSZ, &action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (s.fileSizeLimit != RLIM_INFINITY) {
    const struct rlimit limit {s.fileSizeLimit, s.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
  }
  ::execv(VORLITH_RENDER_TOOL, argv.data());
  ::_exit(127);
}

// Waits for the tool to end; one still running after `limit` is killed.
inline ToolEnd waitForTool(const ToolProcess& p, std::chrono::seconds limit = std::chrono::seconds(60)) {
  ToolEnd end;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(p.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(p.pid, SIGKILL);
      ::waitpid(p.pid, &status, 0);
      end.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!end.timedOut && WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  if (!end.timedOut && WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  if (!p.outPath.empty()) end.out = readFile(p.outPath);
  end.err = readFile(p.errPath);
  return end;
}

inline ToolEnd runToolWith(const ToolStart& s) { return waitForTool(startTool(s)); }

// A pipe that tells a reader thread the tool has ended: whatever its
// descriptor holds then is the rest, and a writer that never came (or a
// tool that replaced the named pipe) cannot hold the thread.
struct EndSignal {
  int ends[2] = {-1, -1};
  EndSignal() {
    if (::pipe2(ends, O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
  }
  void raise() {
    if (ends[1] >= 0) ::close(ends[1]);
    ends[1] = -1;
  }
  ~EndSignal() {
    raise();
    if (ends[0] >= 0) ::close(ends[0]);
  }
};

// Waits until `fd` is readable or the end is raised; false at the end.
inline bool waitForBytes(int fd, const EndSignal& end) {
  for (;;) {
    struct pollfd wanted[2] = {{fd, POLLIN, 0}, {end.ends[0], POLLIN, 0}};
    if (::poll(wanted, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (wanted[0].revents != 0) return true;
    if (wanted[1].revents != 0) return false;
  }
}

// Everything `fd` (non-blocking) gives until its writers are gone, or, once
// the end is raised, what it still holds.
inline void readUntilWritersLeave(int fd, const EndSignal& end, std::string& bytes) {
  char buffer[65536];
  bool ended = false;
  for (;;) {
    if (!ended && !waitForBytes(fd, end)) ended = true;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || ended || (errno != EAGAIN && errno != EINTR)) {
      return;
    }
  }
}

// The read end of a named pipe, open before the tool starts (so the tool's
// open does not wait), read on a thread.
struct NamedPipeReader {
  int fd = -1;
  EndSignal end;
  std::string bytes;
  std::thread thread;

  explicit NamedPipeReader(const std::string& fifo) {
    fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) thread = std::thread([this] { readUntilWritersLeave(fd, end, bytes); });
  }
  // Call once the tool has ended.
  std::string finish() {
    end.raise();
    if (thread.joinable()) thread.join();
    if (fd >= 0) ::close(fd);
    fd = -1;
    return bytes;
  }
  ~NamedPipeReader() { finish(); }
};

// A pipe for the tool's standard output: `writeEnd` goes to startTool, the
// test closes its copy once the tool has started, and a thread reads the rest.
struct OutputPipe {
  int readEnd = -1;
  int writeEnd = -1;
  EndSignal end;
  std::string bytes;
  std::thread thread;

  OutputPipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd = ends[0];
    writeEnd = ends[1];
    // The tool's end blocks as usual.
    ::fcntl(writeEnd, F_SETFL, ::fcntl(writeEnd, F_GETFL) & ~O_NONBLOCK);
    thread = std::thread([this] { readUntilWritersLeave(readEnd, end, bytes); });
  }
  void closeWriteEnd() {
    if (writeEnd >= 0) ::close(writeEnd);
    writeEnd = -1;
  }
  // Call once the tool has ended.
  std::string finish() {
    closeWriteEnd();
    end.raise();
    if (thread.joinable()) thread.join();
    if (readEnd >= 0) ::close(readEnd);
    readEnd = -1;
    return bytes;
  }
  ~OutputPipe() { finish(); }
};

// A listening Unix socket; the first connection is read on a thread.
struct SocketReader {
  int listening = -1;
  EndSignal end;
  std::string bytes;
  std::thread thread;

  static bool fits(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

  explicit SocketReader(const std::string& path) {
    if (!fits(path)) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening, 1) != 0) {
      return;
    }
    thread = std::thread([this] {
      if (!waitForBytes(listening, end)) return;
      const int connection = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (connection < 0) return;
      readUntilWritersLeave(connection, end, bytes);
      ::close(connection);
    });
  }
  bool listeningNow() const { return thread.joinable(); }
  // Call once the tool has ended.
  std::string finish() {
    end.raise();
    if (thread.joinable()) thread.join();
    if (listening >= 0) ::close(listening);
    listening = -1;
    return bytes;
  }
  ~SocketReader() { finish(); }
};
