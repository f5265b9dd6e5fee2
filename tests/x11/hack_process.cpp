#include "tests/x11/hack_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

struct ScratchFolder {
  std::string path;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

bool removedByChange(const std::string& entry, const EnvironmentChanges& changes) {
  const std::string name = entry.substr(0, entry.find('='));
  for (const auto& change : changes) {
    if (change.first == name) return true;
  }
  return false;
}

void recordEnd(HackProcess& run, int status) {
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.pid = -1;
}

}  // namespace

const std::string& scratchFolder() {
  static const ScratchFolder folder = [] {
    std::string path = testing::TempDir() + "vorlith-x11-XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) {
      std::perror("cannot make a scratch folder");
      std::abort();
    }
    return ScratchFolder{path + "/"};
  }();
  return folder.path;
}

std::string freshFolder(const std::string& name) {
  static int made = 0;
  const std::string path = scratchFolder() + name + "-" + std::to_string(++made) + "/";
  std::filesystem::create_directories(path);
  return path;
}

HackProcess startHack(const std::vector<std::string>& args, const EnvironmentChanges& changes,
                      const std::vector<std::string>& prefix) {
  HackProcess run;
  run.folder = freshFolder("run");
  run.home = run.folder + "home";
  std::filesystem::create_directories(run.home);

  EnvironmentChanges all = {{"HOME", run.home},
                            {"XDG_CONFIG_HOME", run.home + "/.config"},
                            {"XSCREENSAVER_WINDOW", ""},
                            {"XDG_PICTURES_DIR", ""}};
  for (const auto& change : changes) {
    bool replaced = false;
    for (auto& existing : all) {
      if (existing.first == change.first) {
        existing.second = change.second;
        replaced = true;
      }
    }
    if (!replaced) all.push_back(change);
  }
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!removedByChange(*e, all)) environment.push_back(*e);
  }
  for (const auto& change : all) {
    if (change.second.empty()) continue;
    environment.push_back(change.first + "=" + change.second);
  }

  std::vector<std::string> command = prefix;
  command.push_back(VORLITH_HACK);
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string out = run.folder + "out", err = run.folder + "err";

  const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    const int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(outFd);
  ::close(errFd);
  run.pid = pid;
  return run;
}

bool hackEnded(HackProcess& run) {
  if (run.pid <= 0) return true;
  int status = 0;
  if (::waitpid(run.pid, &status, WNOHANG) != run.pid) return false;
  recordEnd(run, status);
  return true;
}

bool waitForHackEnd(HackProcess& run, int timeoutMs) {
  if (eventually([&] { return hackEnded(run); }, timeoutMs)) return true;
  ::kill(run.pid, SIGKILL);
  int status = 0;
  ::waitpid(run.pid, &status, 0);
  recordEnd(run, status);
  return false;
}

bool endHackWith(HackProcess& run, int signal, int timeoutMs) {
  if (run.pid > 0) ::kill(run.pid, signal);
  return waitForHackEnd(run, timeoutMs);
}

std::string hackStdout(const HackProcess& run) { return readFile(run.folder + "out"); }
std::string hackStderr(const HackProcess& run) { return readFile(run.folder + "err"); }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
