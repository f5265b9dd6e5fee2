#include "tests/wayland/sway_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr uid_t NobodyId = 65534;

bool asRoot() { return ::geteuid() == 0; }
uid_t sessionUser() { return asRoot() ? NobodyId : ::geteuid(); }

// A folder only the session's user may enter, as sway wants its runtime folder.
void makePrivateFolder(const std::string& path) {
  std::filesystem::create_directories(path);
  if (asRoot() && ::chown(path.c_str(), NobodyId, NobodyId) != 0) std::perror(path.c_str());
  ::chmod(path.c_str(), 0700);
}

std::string withoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

Environment sessionEnvironment(const SwaySession& s) {
  Environment e = {{"PATH", "/usr/bin:/bin"},
                   {"LANG", "C.UTF-8"},
                   {"HOME", withoutSlash(s.home)},
                   {"XDG_CONFIG_HOME", s.home + ".config"},
                   {"XDG_RUNTIME_DIR", withoutSlash(s.runtimeDir)}};
  if (!s.display.empty()) e.push_back({"WAYLAND_DISPLAY", s.display});
  // The sanitizers' options reach the programs of a sanitized build.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name); value != nullptr && value[0] != '\0') e.push_back({name, value});
  }
  if (!s.ipcSocket.empty()) e.push_back({"SWAYSOCK", s.ipcSocket});
  return e;
}

// argv run as the session's user with exactly this environment.
std::vector<std::string> asSessionUser(const Environment& environment, const std::vector<std::string>& argv) {
  std::vector<std::string> command;
  if (asRoot()) command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  command.push_back("env");
  command.push_back("-i");
  for (const auto& [name, value] : environment) command.push_back(name + "=" + value);
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

pid_t spawn(const std::vector<std::string>& command, const std::string& out, const std::string& err) {
  ChildStart start;
  start.argv = command;
  start.outPath = out;
  start.errPath = err;
  start.ownProcessGroup = true;  // nothing of the test's terminal reaches it
  return startChild(start).pid;
}

std::vector<std::string> socketsIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename();
    if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) names.push_back(name);
  }
  return names;
}

bool startXvfb(SwaySession& s, std::string& error) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::dup2(fds[1], 3);
    const int log = ::open((s.folder + "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(log, 1);
    ::dup2(log, 2);
    // -ac: the session's user may connect.
    ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ac",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  s.xvfbPid = pid;
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) {
    error = "Xvfb did not start: " + readFile(s.folder + "xvfb.log");
    return false;
  }
  s.xDisplay = ":" + number;
  return true;
}

}  // namespace

namespace {

// Whether the session's user can enter `folder` (every folder above it too).
bool reachableBySessionUser(const std::string& folder) {
  if (!asRoot()) return true;
  const std::string command =
      "setpriv --reuid=65534 --regid=65534 --clear-groups test -x '" + folder + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

struct WorkFolder {
  std::string path;
  bool temporary = false;
  ~WorkFolder() {
    std::error_code ignored;
    if (temporary) std::filesystem::remove_all(path, ignored);
  }
};

// Where the sessions keep their folders: the build folder, unless the session's
// user cannot reach it (a clone under a private home), then a folder of the
// system's temporary folder, removed at exit.
const std::string& workFolder() {
  static const WorkFolder folder = [] {
    WorkFolder f{VORLITH_WAYLAND_WORK, false};
    std::filesystem::create_directories(f.path);
    if (reachableBySessionUser(f.path)) return f;
    char pattern[] = "/tmp/vorlith-wayland-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return f;
    ::chmod(pattern, 0755);
    return WorkFolder{pattern, true};
  }();
  return folder.path;
}

}  // namespace

namespace {

// A Unix socket's path holds at most 107 bytes, and the build folder may lie
// deep: the sessions' runtime folders (sway's sockets) go to a short folder of
// the system's temporary folder instead, removed at exit.
const std::string& socketFolder() {
  static const WorkFolder folder = [] {
    char pattern[] = "/tmp/vorlith-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    ::chmod(pattern, 0755);  // the session's user enters it
    return WorkFolder{pattern, true};
  }();
  return folder.path;
}

std::string freshRuntimeFolder() {
  static int made = 0;
  const std::string path = socketFolder() + "/" + std::to_string(++made) + "/";
  makePrivateFolder(path);
  return path;
}

}  // namespace

std::string freshFolder(const std::string& name) {
  static int made = 0;
  const std::string path = workFolder() + "/" + name + "-" + std::to_string(++made) + "/";
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  std::filesystem::create_directories(path);
  return path;
}

bool startSway(SwaySession& s, SwayBackend backend, const std::string& config, std::string& error,
               const SwaySession* parent) {
  if (parent != nullptr) {
    s.folder = freshFolder("nested");
    s.runtimeDir = parent->runtimeDir;
    s.home = parent->home;
  } else {
    s.folder = freshFolder("sway");
    s.runtimeDir = freshRuntimeFolder();
    s.home = s.folder + "home/";
    makePrivateFolder(s.home);
  }
  writeFile(s.folder + "config", config);
  // The build folder may be closed to the session's user: a copy it can run.
  s.client = s.folder + "vorlith-wayland";
  std::filesystem::copy_file(VORLITH_WAYLAND_CLIENT, s.client);
  ::chmod(s.client.c_str(), 0755);
  Environment environment = sessionEnvironment(s);
  environment.push_back({"WLR_RENDERER", "pixman"});
  environment.push_back({"WLR_LIBINPUT_NO_DEVICES", "1"});
  switch (backend) {
    case SwayBackend::Headless: environment.push_back({"WLR_BACKENDS", "headless"}); break;
    case SwayBackend::X11:
      if (!startXvfb(s, error)) return false;
      environment.push_back({"WLR_BACKENDS", "x11"});
      environment.push_back({"DISPLAY", s.xDisplay});
      break;
    case SwayBackend::Nested:
      environment.push_back({"WLR_BACKENDS", "wayland"});
      environment.push_back({"WAYLAND_DISPLAY", parent->display});
      break;
  }
  const std::vector<std::string> before = socketsIn(s.runtimeDir);
  s.pid = spawn(asSessionUser(environment, {"sway", "-c", s.folder + "config"}), s.folder + "sway.out",
                s.folder + "sway.log");
  s.ipcSocket = s.runtimeDir + "sway-ipc." + std::to_string(sessionUser()) + "." + std::to_string(s.pid) + ".sock";
  const bool ready = eventually(
      [&] {
        for (const std::string& name : socketsIn(s.runtimeDir)) {
          if (std::find(before.begin(), before.end(), name) == before.end()) s.display = name;
        }
        int status = 0;
        if (::waitpid(s.pid, &status, WNOHANG) == s.pid) {
          s.pid = -1;
          return true;
        }
        return !s.display.empty() && std::filesystem::exists(s.ipcSocket) && swaymsg(s, {"-t", "get_version"});
      },
      10000);
  if (!ready || s.pid < 0) {
    error = "sway did not start: " + readFile(s.folder + "sway.log");
    stopSway(s);
    return false;
  }
  return true;
}

bool startWeston(SwaySession& s, uint32_t width, uint32_t height, std::string& error) {
  s.folder = freshFolder("weston");
  s.runtimeDir = freshRuntimeFolder();
  s.home = s.folder + "home/";
  makePrivateFolder(s.home);
  char background[16];
  std::snprintf(background, sizeof background, "0xff%06x", WestonBackground);
  writeFile(s.folder + "weston.ini", std::string("[core]\nshell=desktop-shell.so\nidle-time=0\n[shell]\npanel-position=none\n") +
                                         "background-color=" + background + "\n");
  ::chmod((s.folder + "weston.ini").c_str(), 0644);
  s.client = s.folder + "vorlith-wayland";
  std::filesystem::copy_file(VORLITH_WAYLAND_CLIENT, s.client);
  ::chmod(s.client.c_str(), 0755);
  if (!startXvfb(s, error)) return false;
  s.display = "wayland-weston";
  Environment environment = sessionEnvironment(s);
  environment.push_back({"DISPLAY", s.xDisplay});
  s.pid = spawn(asSessionUser(environment, {"weston", "--backend=x11-backend.so", "--use-pixman",
                                            "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                                            "--socket=" + s.display, "--idle-time=0",
                                            "--config=" + s.folder + "weston.ini"}),
                s.folder + "weston.out", s.folder + "weston.log");
  const bool ready = eventually(
      [&] {
        int status = 0;
        if (::waitpid(s.pid, &status, WNOHANG) == s.pid) {
          s.pid = -1;
          return true;
        }
        return std::filesystem::exists(s.runtimeDir + s.display);
      },
      10000);
  if (!ready || s.pid < 0) {
    error = "weston did not start: " + readFile(s.folder + "weston.log");
    stopSway(s);
    return false;
  }
  return true;
}

void stopSway(SwaySession& s) {
  if (s.pid > 0) {
    ::kill(s.pid, SIGTERM);
    SessionProcess p;
    p.pid = s.pid;
    waitForEnd(p, 5000);
    s.pid = -1;
  }
  if (s.xvfbPid > 0) {
    ::kill(s.xvfbPid, SIGTERM);
    SessionProcess p;
    p.pid = s.xvfbPid;
    waitForEnd(p, 5000);
    s.xvfbPid = -1;
  }
}

void killSway(SwaySession& s) {
  if (s.pid <= 0) return;
  ::kill(s.pid, SIGKILL);
  int status = 0;
  ::waitpid(s.pid, &status, 0);
  s.pid = -1;
}

Command runInSession(const SwaySession& session, const std::vector<std::string>& argv, int timeoutMs) {
  SessionProcess p = startInSession(session, argv);
  Command c;
  waitForEnd(p, timeoutMs);
  c.exitCode = p.exitCode;
  c.out = processStdout(p);
  c.err = processStderr(p);
  std::error_code ignored;
  std::filesystem::remove_all(p.folder, ignored);
  return c;
}

bool swaymsg(const SwaySession& session, const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> argv = {"swaymsg"};
  argv.insert(argv.end(), args.begin(), args.end());
  const Command c = runInSession(session, argv);
  if (out != nullptr) *out = c.out;
  return c.exitCode == 0;
}

SessionProcess startInSession(const SwaySession& session, const std::vector<std::string>& argv,
                              const Environment& extra) {
  SessionProcess p;
  p.folder = freshFolder("process");
  Environment environment = sessionEnvironment(session);
  for (const auto& variable : extra) {
    std::erase_if(environment, [&](const auto& e) { return e.first == variable.first; });
    if (!variable.second.empty()) environment.push_back(variable);
  }
  p.pid = spawn(asSessionUser(environment, argv), p.folder + "out", p.folder + "err");
  return p;
}

bool processEnded(SessionProcess& p) { return childEnded(p); }

bool waitForEnd(SessionProcess& p, int timeoutMs) { return waitForChild(p, timeoutMs); }

bool endWith(SessionProcess& p, int signal, int timeoutMs) { return endChildWith(p, signal, timeoutMs); }

std::string processStdout(const SessionProcess& p) { return readFile(p.folder + "out"); }
std::string processStderr(const SessionProcess& p) { return readFile(p.folder + "err"); }
