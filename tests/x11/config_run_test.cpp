// x11/vorlith.xml as XScreenSaver uses it: its command with every number at
// its low end, then at its high end, a model of the select and the frame-rate
// switch, run the way XScreenSaver runs a hack (--root, $XSCREENSAVER_WINDOW).
// Each run draws into the window and ends by SIGTERM when sent it.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/x11/hack_config_reader.h"
#include "tests/x11/hack_process.h"
#include "tests/x11/test_windows.h"

namespace {

enum class End { Low, High };

void runAt(End end) {
  HackConfig config;
  std::string error;
  ASSERT_TRUE(readHackConfig(readFile(VORLITH_HACK_CONFIG), config, error)) << error;
  std::vector<std::string> args = config.command;
  for (const ConfigNumber& n : config.numbers) {
    const auto more = numberArguments(n, end == End::Low ? n.low : n.high);
    args.insert(args.end(), more.begin(), more.end());
  }
  ASSERT_FALSE(config.selects.empty());
  const std::vector<ConfigOption>& models = config.selects.front();
  const std::string modelArgs = end == End::Low ? models.front().argSet : models.back().argSet;
  for (const std::string& a : splitArguments(modelArgs)) args.push_back(a);
  for (const ConfigBoolean& b : config.booleans) {
    for (const std::string& a : splitArguments(b.argSet)) args.push_back(a);
  }

  const Window window = createTestWindow(700, 100, 260, 200);
  HackProcess run = startHack(args, {{"XSCREENSAVER_WINDOW", std::to_string(window)}});
  std::string command;
  for (const std::string& a : args) command += " " + a;
  EXPECT_TRUE(eventually([&] { return showsOtherThan(window, TestWindowBackground); }))
      << "nothing drawn with" << command << "; " << hackStderr(run);
  EXPECT_FALSE(hackEnded(run)) << command << ": " << hackStderr(run);
  ASSERT_TRUE(endHackWith(run, SIGTERM));
  EXPECT_EQ(run.exitCode, 128 + SIGTERM) << command << ": " << hackStderr(run);
  EXPECT_EQ(hackStderr(run), "") << command;
  destroyTestWindow(window);
}

TEST(ConfigRunTest, LowEndsDraw) { runAt(End::Low); }
TEST(ConfigRunTest, HighEndsDraw) { runAt(End::High); }

}  // namespace
