#include "tools/render/interrupted_run.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "posix/ending_signals.h"

namespace {

constexpr int MaxOpenTemporaries = 8;

// The temporary files being written and the file work going on, for the
// clean-up after an ending signal, which runs on its own thread while the
// run's threads go on: fixed storage and lock-free flags. A name is written
// only inside a FileWork, which the clean-up waits for before it reads them.
struct OpenTemporaries {
  char names[MaxOpenTemporaries][MaxTemporaryPathBytes];
  std::atomic<int> used[MaxOpenTemporaries];
  std::atomic<int> working;  // FileWorks alive
  std::atomic<int> ending;   // the clean-up has begun: no FileWork starts any more
};
OpenTemporaries openTemporaries;

static_assert(std::atomic<int>::is_always_lock_free, "the record needs lock-free flags");

[[noreturn]] void cleanUpAfterEndingSignal() {
  pollfd wake = {endingSignalFd(), POLLIN, 0};
  while (::poll(&wake, 1, -1) != 1 || caughtEndingSignal() == 0) {
  }
  OpenTemporaries& t = openTemporaries;
  t.ending.store(1);
  // Either the file work sees `ending` and stops, or this sees it working.
  while (t.working.load() != 0) ::sched_yield();
  for (int i = 0; i < MaxOpenTemporaries; ++i) {
    if (t.used[i].load() != 0) ::unlink(t.names[i]);
  }
  endBySignal(caughtEndingSignal());
}

}  // namespace

FileWork::FileWork() {
  OpenTemporaries& t = openTemporaries;
  t.working.fetch_add(1);
  if (t.ending.load() != 0) {
    t.working.fetch_sub(1);
    for (;;) ::pause();  // the clean-up ends the process
  }
}

FileWork::~FileWork() { openTemporaries.working.fetch_sub(1); }

bool noteTemporary(const std::string& path) {
  if (path.size() >= MaxTemporaryPathBytes) return false;
  OpenTemporaries& t = openTemporaries;
  for (int i = 0; i < MaxOpenTemporaries; ++i) {
    if (t.used[i].load() == 0) {
      std::memcpy(t.names[i], path.c_str(), path.size() + 1);
      t.used[i].store(1);
      return true;
    }
  }
  return false;
}

void forgetTemporary(const std::string& path) {
  OpenTemporaries& t = openTemporaries;
  for (int i = 0; i < MaxOpenTemporaries; ++i) {
    if (t.used[i].load() != 0 && path == t.names[i]) t.used[i].store(0);
  }
}

bool catchEndingSignals(std::string& error) {
  constexpr int ending[] = {SIGTERM, SIGINT, SIGHUP};
  bool ignored[3] = {};
  for (int k = 0; k < 3; ++k) {
    struct sigaction before {};
    ignored[k] = ::sigaction(ending[k], nullptr, &before) == 0 && before.sa_handler == SIG_IGN;
  }
  if (!installEndingSignals()) {
    error = std::string("cannot catch the ending signals: ") + std::strerror(errno != 0 ? errno : EAGAIN);
    return false;
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int k = 0; k < 3; ++k) {
    if (ignored[k]) ::sigaction(ending[k], &ignore, nullptr);
  }
  ::sigaction(SIGXFSZ, &ignore, nullptr);
  // Held pending rather than delivered, unless it is ignored already: the
  // write then fails with EPIPE either way.
  struct sigaction pipe {};
  if (::sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler != SIG_IGN) {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
  }
  try {
    std::thread(cleanUpAfterEndingSignal).detach();
  } catch (const std::system_error& e) {
    error = std::string("cannot start the thread that cleans up after an ending signal: ") + e.what();
    return false;
  }
  return true;
}

void endIfReaderGone() {
  sigset_t pending;
  if (::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) endBySignal(SIGPIPE);
}
