#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

void recordEnd(ChildProcess& child, int status) {
  child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  child.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  child.pid = -1;
}

}  // namespace

std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    for (const auto& change : changes) changed = changed || change.first == name;
    if (!changed) environment.push_back(entry);
  }
  for (const auto& change : changes) {
    if (!change.second.empty()) environment.push_back(change.first + "=" + change.second);
  }
  return environment;
}

ChildProcess startChild(const ChildStart& start) {
  std::vector<std::string> args = start.argv;
  std::vector<std::string> environment = start.environment != nullptr ? *start.environment : environmentWith({});
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int outFd = ::open(start.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int errFd = ::open(start.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ChildProcess child;
  child.pid = ::fork();
  if (child.pid == 0) {
    if (start.ownProcessGroup) ::setpgid(0, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    const int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(outFd);
  ::close(errFd);
  return child;
}

bool childEnded(ChildProcess& child) {
  if (child.pid <= 0) return true;
  int status = 0;
  if (::waitpid(child.pid, &status, WNOHANG) != child.pid) return false;
  recordEnd(child, status);
  return true;
}

bool waitForChild(ChildProcess& child, int timeoutMs) {
  if (pollUntil([&] { return childEnded(child); }, timeoutMs)) return true;
  ::kill(child.pid, SIGKILL);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  recordEnd(child, status);
  return false;
}

bool endChildWith(ChildProcess& child, int signal, int timeoutMs) {
  if (child.pid > 0) ::kill(child.pid, signal);
  return waitForChild(child, timeoutMs);
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
