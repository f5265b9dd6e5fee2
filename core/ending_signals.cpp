#include "core/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t signalCaught = 0;  // the signal's number, 0 before one
unsigned cleanupBoundSeconds = 2;
int wakePipe[2] = {-1, -1};

// Only async-signal-safe calls below.
[[noreturn]] void dieBy(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // only if the signal could not end it
}

extern "C" void onEndingSignal(int signal) {
  const int saved = errno;
  if (signalCaught != 0) dieBy(signalCaught);  // a second one while cleaning up: at once
  signalCaught = signal;
  const char byte = 1;
  // A full pipe already wakes the loop: nothing to do about a failed write.
  [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
  // Cleaning up must not take longer than this, whatever the program waits on.
  ::alarm(cleanupBoundSeconds);
  errno = saved;
}

extern "C" void onCleanupTimeout(int) {
  if (signalCaught != 0) dieBy(signalCaught);
}

}  // namespace

bool catchEndingSignals(unsigned boundSeconds) {
  cleanupBoundSeconds = boundSeconds == 0 ? 1 : boundSeconds;
  if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action = {};
  action.sa_handler = onEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int s : EndingSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  struct sigaction timeout = {};
  timeout.sa_handler = onCleanupTimeout;
  sigemptyset(&timeout.sa_mask);
  bool ok = ::sigaction(SIGALRM, &timeout, nullptr) == 0;
  for (int s : EndingSignals) ok = ::sigaction(s, &action, nullptr) == 0 && ok;
  return ok;
}

bool endingSignalCaught() { return signalCaught != 0; }

int endingSignalWakeFd() { return wakePipe[0]; }

void drainEndingSignalWake() {
  char bytes[64];
  while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

void endBySignalIfCaught() {
  if (signalCaught != 0) dieBy(signalCaught);
}
