// The ending signals in a child process of their own: each of SIGTERM, SIGINT
// and SIGHUP makes the descriptor readable, the child's clean-up runs, and
// the child ends by that very signal (not by exit 128 + N); a clean-up that
// hangs is cut off by the bound, by the signal; a second signal ends a
// hanging clean-up at once; a signal that comes on another thread wakes the
// main thread's wait all the same.
#include "posix/ending_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// How a child ended: by a signal, or by an exit with its code.
struct ChildEnd {
  bool ended = false;
  bool bySignal = false;
  int signal = 0;
  int exitCode = -1;
  std::string said;  // what it wrote on its report pipe after "ready;"
  std::chrono::milliseconds afterSignal{0};
};

enum class CleanUp { Quick, Hangs };

struct Child {
  pid_t pid = -1;
  int report = -1;  // the read end of what the child says
};

void say(int fd, const std::string& text) { [[maybe_unused]] ssize_t n = ::write(fd, text.data(), text.size()); }

// Blocks for good: a read of a pipe nobody writes, restarted after handlers.
[[noreturn]] void hang() {
  int never[2];
  if (::pipe(never) != 0) ::_exit(97);
  char byte;
  for (;;) [[maybe_unused]] ssize_t n = ::read(never[0], &byte, 1);
}

// The child: installs the handlers, says "ready", waits on the descriptor (on
// the main thread, with `workers` threads running beside it), cleans up and
// ends by the signal.
Child startChild(unsigned boundMs, CleanUp cleanUp, int workers = 0) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  Child child;
  child.pid = ::fork();
  if (child.pid == 0) {
    ::close(fds[0]);
    if (!installEndingSignals(boundMs)) ::_exit(98);
    for (int k = 0; k < workers; ++k) std::thread([] { hang(); }).detach();
    say(fds[1], "ready;");
    pollfd wake = {endingSignalFd(), POLLIN, 0};
    while (::poll(&wake, 1, -1) != 1) {
    }
    say(fds[1], "cleaning " + std::to_string(caughtEndingSignal()) + ";");
    if (cleanUp == CleanUp::Hangs) hang();
    say(fds[1], "cleaned;");
    endByCaughtSignal();
    ::_exit(99);  // not reached
  }
  ::close(fds[1]);
  child.report = fds[0];
  return child;
}

std::string readUntil(int fd, const std::string& wanted) {
  std::string text;
  char c;
  while (text.find(wanted) == std::string::npos && ::read(fd, &c, 1) == 1) text += c;
  return text;
}

// Waits for the end, at most timeoutMs; kills the child after that.
ChildEnd waitForChild(Child& child, std::chrono::steady_clock::time_point sent, int timeoutMs = 10000) {
  ChildEnd end;
  int status = 0;
  for (int waited = 0; waited <= timeoutMs; waited += 5) {
    if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
      end.ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  end.afterSignal = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
  if (!end.ended) {
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, &status, 0);
  }
  end.bySignal = WIFSIGNALED(status);
  end.signal = end.bySignal ? WTERMSIG(status) : 0;
  end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(child.report, buffer, sizeof buffer)) > 0) end.said.append(buffer, static_cast<size_t>(n));
  ::close(child.report);
  return end;
}

struct SignalCase {
  const char* name;
  int signal;
  int workers;  // threads beside the waiting one, where the signal may land
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EndingSignalsTest : public testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignalsTest, CleansUpThenEndsByThatSignal) {
  const SignalCase& c = GetParam();
  Child child = startChild(30000, CleanUp::Quick, c.workers);
  ASSERT_NE(readUntil(child.report, "ready;").find("ready;"), std::string::npos);
  const auto sent = std::chrono::steady_clock::now();
  ::kill(child.pid, c.signal);
  const ChildEnd end = waitForChild(child, sent);
  ASSERT_TRUE(end.ended) << "still running";
  EXPECT_TRUE(end.bySignal) << "exited with " << end.exitCode << " instead";
  EXPECT_EQ(end.signal, c.signal);
  EXPECT_EQ(end.said, "cleaning " + std::to_string(c.signal) + ";cleaned;");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalsTest,
                         testing::Values(SignalCase{"sigterm", SIGTERM, 0}, SignalCase{"sigint", SIGINT, 0},
                                         SignalCase{"sighup", SIGHUP, 0},
                                         SignalCase{"sigterm_beside_threads", SIGTERM, 4}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST(EndingSignalsBoundTest, HangingCleanUpIsCutOffByTheSignalAfterTheBound) {
  constexpr unsigned BoundMs = 300;
  Child child = startChild(BoundMs, CleanUp::Hangs);
  readUntil(child.report, "ready;");
  const auto sent = std::chrono::steady_clock::now();
  ::kill(child.pid, SIGTERM);
  const ChildEnd end = waitForChild(child, sent);
  ASSERT_TRUE(end.ended) << "a hanging clean-up kept it running";
  EXPECT_TRUE(end.bySignal) << "exited with " << end.exitCode;
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_EQ(end.said, "cleaning " + std::to_string(SIGTERM) + ";");
  // The clean-up had its time.
  EXPECT_GE(end.afterSignal.count(), BoundMs);
}

TEST(EndingSignalsBoundTest, SecondSignalEndsAHangingCleanUpAtOnceByTheFirst) {
  // A bound far longer than the test waits: only the second signal can end it.
  Child child = startChild(600000, CleanUp::Hangs);
  readUntil(child.report, "ready;");
  ::kill(child.pid, SIGHUP);
  ASSERT_NE(readUntil(child.report, "cleaning").find("cleaning"), std::string::npos);
  const auto sent = std::chrono::steady_clock::now();
  ::kill(child.pid, SIGINT);
  const ChildEnd end = waitForChild(child, sent);
  ASSERT_TRUE(end.ended) << "the second signal did not end it";
  EXPECT_TRUE(end.bySignal);
  EXPECT_EQ(end.signal, SIGHUP);
}

TEST(EndingSignalsBoundTest, TheArmedBoundKeepsRoomInsideThePromise) {
  EXPECT_LT(CleanupBoundMs, PromisedCleanupMs);
  EXPECT_GE(PromisedCleanupMs - CleanupBoundMs, 250u);
}

}  // namespace
