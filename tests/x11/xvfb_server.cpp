#include "tests/x11/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifndef VORLITH_XVFB
#define VORLITH_XVFB "Xvfb"
#endif

namespace {

constexpr int StartTimeoutMs = 15000;

// Runs in the child: only calls that are safe after fork.
[[noreturn]] void execXvfb(int displayFd, char* const* argv) {
  if (displayFd != 3) {
    ::dup2(displayFd, 3);
    ::close(displayFd);
  }
  const int quiet = ::open("/dev/null", O_RDWR);
  ::dup2(quiet, 0);
  ::dup2(quiet, 1);
  ::dup2(quiet, 2);
  ::execvp(argv[0], argv);
  ::_exit(127);
}

}  // namespace

bool startXvfb(XvfbServer& server, const std::string& screen, const std::vector<std::string>& extra,
               std::string& error) {
  std::vector<std::string> args = {VORLITH_XVFB, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
                                   "-noreset"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (::pipe(fds) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    execXvfb(fds[1], argv.data());
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    error = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  // The server writes its display number and a newline once it accepts clients.
  std::string number;
  bool done = false;
  while (!done) {
    pollfd p = {fds[0], POLLIN, 0};
    if (::poll(&p, 1, StartTimeoutMs) <= 0) break;
    char c;
    const ssize_t n = ::read(fds[0], &c, 1);
    if (n <= 0) break;
    if (c == '\n') {
      done = true;
    } else {
      number += c;
    }
  }
  ::close(fds[0]);
  if (!done || number.empty()) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    error = "Xvfb -screen 0 " + screen + " did not start";
    return false;
  }
  server.pid = pid;
  server.display = ":" + number;
  return true;
}

void stopXvfb(XvfbServer& server) {
  if (server.pid <= 0) return;
  ::kill(server.pid, SIGTERM);
  ::waitpid(server.pid, nullptr, 0);
  server.pid = -1;
}
