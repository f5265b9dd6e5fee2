#include "tests/x11/hack_process.h"

#include <filesystem>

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
  const std::vector<std::string> environment = environmentWith(all);

  std::vector<std::string> command = prefix;
  command.push_back(VORLITH_HACK);
  command.insert(command.end(), args.begin(), args.end());
  ChildStart start;
  start.argv = command;
  start.environment = &environment;
  start.outPath = run.folder + "out";
  start.errPath = run.folder + "err";
  static_cast<ChildProcess&>(run) = startChild(start);
  return run;
}

bool hackEnded(HackProcess& run) { return childEnded(run); }

bool waitForHackEnd(HackProcess& run, int timeoutMs) { return waitForChild(run, timeoutMs); }

bool endHackWith(HackProcess& run, int signal, int timeoutMs) { return endChildWith(run, signal, timeoutMs); }

std::string hackStdout(const HackProcess& run) { return readFile(run.folder + "out"); }
std::string hackStderr(const HackProcess& run) { return readFile(run.folder + "err"); }
