// How a run of vorlith ends: SIGTERM, SIGINT and SIGHUP (by that signal, after
// cleaning up, also with a server that stopped answering), its window destroyed
// under it, q, Escape and the close button of its own window, the X server going
// away: exit 0, with MIT-SHM in use while it ran and no shared-memory segment
// left after it, not even after SIGKILL. Refusals (no such window, a malformed $XSCREENSAVER_WINDOW,
// a visual it cannot show, a bad command line) exit 2 with a clear message.
// GoogleTest before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>

#include <cstdio>

#include "tests/x11/hack_process.h"
#include "tests/x11/shm_segments.h"
#include "tests/x11/test_windows.h"
#include "tests/x11/xvfb_server.h"

namespace {

std::string hex(unsigned long w) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%lx", w);
  return text;
}

const std::vector<std::string> constantC = {"--re-amplitude", "0", "--im-amplitude", "0"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// One line on stderr that names the program.
testing::AssertionResult isOneMessage(const std::string& err) {
  if (err.rfind("vorlith: ", 0) == 0 && err.find('\n') == err.size() - 1) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "stderr is not one message line: '" << err << "'";
}

enum class Ending { Terminate, Interrupt, Hangup, Kill, DestroyWindow, KeyQ, KeyEscape, CloseButton };
enum class Where { OwnWindow, GivenWindow, ScreensaverWindow };

struct EndingCase {
  const char* name;
  Where where;
  Ending ending;
  int exitCode;  // 0, or 128 + the signal that ended it
  int signal;    // the signal that ended it, 0 when it exited
};

// Failures name the case, not its bytes.
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class EndingsTest : public testing::TestWithParam<EndingCase> {};

TEST_P(EndingsTest, EndsCleanlyAndLeavesNoSegment) {
  const EndingCase& c = GetParam();
  Window window = 0;
  std::vector<std::string> args = constantC;
  EnvironmentChanges environment;
  if (c.where == Where::GivenWindow) {
    window = createTestWindow(900, 100, 200, 150);
    args = with(args, {"--window-id", std::to_string(window)});
  } else if (c.where == Where::ScreensaverWindow) {
    window = createTestWindow(900, 100, 200, 150);
    args = with(args, {"-root"});
    environment.push_back({"XSCREENSAVER_WINDOW", std::to_string(window)});
  }
  HackProcess run = startHack(args, environment);
  const pid_t pid = run.pid;
  if (c.where == Where::OwnWindow) window = findWindowNamed("Vorlith");
  ASSERT_NE(window, 0u);
  // Drawing, through a shared-memory segment.
  ASSERT_TRUE(eventually([&] { return showsOtherThan(window, c.where == Where::OwnWindow ? 0 : TestWindowBackground); }))
      << hackStderr(run);
  ASSERT_FALSE(segmentsCreatedBy(pid).empty()) << "MIT-SHM is not in use";

  switch (c.ending) {
    case Ending::Terminate: ::kill(pid, SIGTERM); break;
    case Ending::Interrupt: ::kill(pid, SIGINT); break;
    case Ending::Hangup: ::kill(pid, SIGHUP); break;
    case Ending::Kill: ::kill(pid, SIGKILL); break;
    case Ending::DestroyWindow: destroyTestWindow(window); break;
    case Ending::KeyQ: sendKey(window, XK_q); break;
    case Ending::KeyEscape: sendKey(window, XK_Escape); break;
    case Ending::CloseButton: sendDeleteWindow(window); break;
  }
  ASSERT_TRUE(waitForHackEnd(run)) << "still running";
  EXPECT_EQ(run.exitCode, c.exitCode) << hackStderr(run);
  EXPECT_EQ(run.signal, c.signal) << "ended by a signal, not by exit " << c.exitCode;
  EXPECT_EQ(hackStderr(run), "");
  // Even a killed process leaves none: each segment is marked for removal
  // as soon as the server has attached it.
  EXPECT_TRUE(eventually([&] { return segmentsCreatedBy(pid).empty(); }, 10000)) << "a segment outlived the process";
  if (c.where == Where::OwnWindow) {
    EXPECT_EQ(findWindowNamed("Vorlith", 0), 0u) << "its window is still there";
  } else if (c.ending != Ending::DestroyWindow) {
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(windowSize(window, w, h)) << "another program's window was destroyed";
    destroyTestWindow(window);
  }
}

const EndingCase endingCases[] = {
    // Ending signals end it by that signal, after it has cleaned up.
    {"sigterm_own_window", Where::OwnWindow, Ending::Terminate, 128 + SIGTERM, SIGTERM},
    {"sigterm_given_window", Where::GivenWindow, Ending::Terminate, 128 + SIGTERM, SIGTERM},
    {"sigint_screensaver_window", Where::ScreensaverWindow, Ending::Interrupt, 128 + SIGINT, SIGINT},
    {"sighup_given_window", Where::GivenWindow, Ending::Hangup, 128 + SIGHUP, SIGHUP},
    {"sigkill_given_window", Where::GivenWindow, Ending::Kill, 128 + SIGKILL, SIGKILL},
    {"given_window_destroyed", Where::GivenWindow, Ending::DestroyWindow, 0, 0},
    {"screensaver_window_destroyed", Where::ScreensaverWindow, Ending::DestroyWindow, 0, 0},
    {"key_q", Where::OwnWindow, Ending::KeyQ, 0, 0},
    {"key_escape", Where::OwnWindow, Ending::KeyEscape, 0, 0},
    {"close_button", Where::OwnWindow, Ending::CloseButton, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Endings, EndingsTest, testing::ValuesIn(endingCases),
                         [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// The server goes away mid-run (the session ends): as vorlith-wayland's
// compositor going away, one line and exit 1; nothing left.
TEST(EndingsServerTest, ServerGoingAwayIsOneLineAndExitOne) {
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(startXvfb(server, "320x240x24", {}, error)) << error;
  HackProcess run = startHack(with(constantC, {"--root"}), {{"DISPLAY", server.display}});
  const pid_t pid = run.pid;
  ASSERT_TRUE(eventually([&] { return !segmentsCreatedBy(pid).empty(); })) << hackStderr(run);
  stopXvfb(server);
  ASSERT_TRUE(waitForHackEnd(run));
  EXPECT_EQ(run.exitCode, 1) << hackStderr(run);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(hackStderr(run), "vorlith: the X server closed the connection\n");
  EXPECT_TRUE(eventually([&] { return segmentsCreatedBy(pid).empty(); }, 10000));
}

// A server that stops answering (SIGSTOP) must not keep an ending signal
// from ending the hack: within the cleanup bound, by that signal. Both while
// it draws and while it is still connecting.
TEST(EndingsServerTest, StoppedServerStillLetsSigtermEndIt) {
  for (bool connected : {true, false}) {
    SCOPED_TRACE(connected ? "while drawing" : "while connecting");
    XvfbServer server;
    std::string error;
    ASSERT_TRUE(startXvfb(server, "320x240x24", {}, error)) << error;
    if (!connected) ::kill(server.pid, SIGSTOP);
    HackProcess run = startHack(with(constantC, {"--root"}), {{"DISPLAY", server.display}});
    if (connected) {
      const pid_t pid = run.pid;
      ASSERT_TRUE(eventually([&] { return !segmentsCreatedBy(pid).empty(); })) << hackStderr(run);
      ::kill(server.pid, SIGSTOP);
      sleepMs(300);  // the hack is now blocked on, or about to block on, the server
    } else {
      sleepMs(500);
    }
    ::kill(run.pid, SIGTERM);
    // The bound is 2 s; allow for a loaded machine.
    const bool ended = waitForHackEnd(run, 8000);
    ::kill(server.pid, SIGCONT);
    stopXvfb(server);
    ASSERT_TRUE(ended) << "a stopped server kept it running";
    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << hackStderr(run);
    EXPECT_EQ(run.signal, SIGTERM);
  }
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  std::string xscreensaverWindow;  // "": unset
  std::string message;             // part of the one line
};

// Failures name the case, not its bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusalsTest : public testing::TestWithParam<RefusalCase> {};

// A window that existed once: its id names nothing now.
unsigned long goneWindow() {
  static const unsigned long id = [] {
    const Window w = createTestWindow(0, 0, 10, 10);
    destroyTestWindow(w);
    return w;
  }();
  return id;
}

std::string expand(const std::string& text) {
  const size_t at = text.find("GONE");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + hex(goneWindow()) + text.substr(at + 4);
}

TEST_P(RefusalsTest, ExitsTwoWithOneLine) {
  const RefusalCase& c = GetParam();
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(expand(a));
  EnvironmentChanges environment;
  if (!c.xscreensaverWindow.empty()) environment.push_back({"XSCREENSAVER_WINDOW", expand(c.xscreensaverWindow)});
  HackProcess run = startHack(args, environment);
  ASSERT_TRUE(waitForHackEnd(run));
  EXPECT_EQ(run.exitCode, 2);
  const std::string err = hackStderr(run);
  EXPECT_TRUE(isOneMessage(err));
  EXPECT_NE(err.find(expand(c.message)), std::string::npos) << err;
  EXPECT_EQ(findWindowNamed("Vorlith", 0), 0u);
}

const RefusalCase refusalCases[] = {
    {"window_id_of_a_destroyed_window", {"--window-id", "GONE"}, "", "--window-id GONE names no window"},
    {"window_id_never_made", {"-window-id", "0x3ffffff0"}, "", "--window-id 0x3ffffff0 names no window"},
    {"screensaver_window_gone", {"--root"}, "GONE", "$XSCREENSAVER_WINDOW GONE names no window"},
    {"screensaver_window_junk", {"--root"}, "window", "$XSCREENSAVER_WINDOW is 'window', not a window id"},
    {"screensaver_window_overflow", {"--root"}, "0x100000000", "is '0x100000000', not a window id"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalsTest, testing::ValuesIn(refusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A bad command line: one line naming the fault and where help is; exit 2.
TEST(RefusalsCommandLineTest, BadOptionIsOneLine) {
  const struct {
    std::vector<std::string> args;
    std::string firstLine;
  } cases[] = {
      {{"--colour", "red"}, "vorlith: unknown option --colour (see vorlith --help)"},
      {{"-zoom", "256"}, "vorlith: bad value for -zoom: '256' (expected 0..255) (see vorlith --help)"},
      {{"--window-id", "0xZZ"},
       "vorlith: bad value for --window-id: '0xZZ' (expected a window id, decimal or 0x-hex) (see vorlith --help)"},
      {{"--model"}, "vorlith: --model needs a value (see vorlith --help)"},
  };
  for (const auto& c : cases) {
    HackProcess run = startHack(c.args);
    ASSERT_TRUE(waitForHackEnd(run));
    EXPECT_EQ(run.exitCode, 2) << c.firstLine;
    EXPECT_EQ(hackStderr(run), c.firstLine + "\n");
    EXPECT_EQ(hackStdout(run), "");
  }
}

// Only 24- and 32-bit TrueColor can show the palette's colors exactly.
TEST(RefusalsVisualTest, OtherVisualsAreRefused) {
  // An 8-bit screen has no other visual; a 16-bit one offers a 32-bit visual
  // for a window of its own, but its root window is 16-bit.
  const struct {
    const char* screen;
    std::vector<std::vector<std::string>> commandLines;
  } cases[] = {
      {"320x240x8", {{"--root"}, {}}},
      {"320x240x16", {{"--root"}}},
  };
  for (const auto& [screen, commandLines] : cases) {
    XvfbServer server;
    std::string error;
    ASSERT_TRUE(startXvfb(server, screen, {}, error)) << error;
    for (const std::vector<std::string>& args : commandLines) {
      HackProcess run = startHack(args, {{"DISPLAY", server.display}});
      ASSERT_TRUE(waitForHackEnd(run));
      EXPECT_EQ(run.exitCode, 2) << screen;
      const std::string err = hackStderr(run);
      EXPECT_TRUE(isOneMessage(err)) << screen;
      EXPECT_NE(err.find("24- or 32-bit TrueColor"), std::string::npos) << err;
    }
    stopXvfb(server);
  }
}

}  // namespace
