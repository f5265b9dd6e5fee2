#include "posix/ending_signals.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handlers' state, set up before they are installed.
std::atomic<int> caught{0};  // the first signal's number
int wakePipe[2] = {-1, -1};
timer_t cleanupTimer{};
unsigned boundMilliseconds = CleanupBoundMs;

static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free atomic");

// Only async-signal-safe calls below.
[[noreturn]] void dieBy(int signal) {
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // only if the signal could not end it
}

extern "C" void onEndingSignal(int signal) {
  const int saved = errno;
  int first = 0;
  if (!caught.compare_exchange_strong(first, signal)) dieBy(first);  // a second one: at once
  const char byte = 1;
  // The pipe is written once, by the first signal: it cannot be full.
  [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
  itimerspec bound = {};
  bound.it_value.tv_sec = static_cast<time_t>(boundMilliseconds / 1000);
  bound.it_value.tv_nsec = static_cast<long>(boundMilliseconds % 1000) * 1000000L;
  ::timer_settime(cleanupTimer, 0, &bound, nullptr);
  errno = saved;
}

extern "C" void onCleanupTimeout(int) {
  const int signal = caught.load();
  if (signal != 0) dieBy(signal);
}

}  // namespace

bool installEndingSignals(unsigned boundMs) {
  boundMilliseconds = boundMs > 0 ? boundMs : 1;
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  sigevent expiry = {};
  expiry.sigev_notify = SIGEV_SIGNAL;
  expiry.sigev_signo = SIGALRM;
  if (::timer_create(CLOCK_MONOTONIC, &expiry, &cleanupTimer) != 0) return false;
  struct sigaction timeout = {};
  timeout.sa_handler = onCleanupTimeout;
  sigemptyset(&timeout.sa_mask);
  bool ok = ::sigaction(SIGALRM, &timeout, nullptr) == 0;
  struct sigaction action = {};
  action.sa_handler = onEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int s : EndingSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  for (int s : EndingSignals) ok = ::sigaction(s, &action, nullptr) == 0 && ok;
  return ok;
}

int endingSignalFd() { return wakePipe[0]; }

int caughtEndingSignal() { return caught.load(); }

void endBySignal(int signal) { dieBy(signal); }

void endByCaughtSignal() {
  const int signal = caught.load();
  if (signal != 0) dieBy(signal);
}
