#include "x11/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

volatile std::sig_atomic_t signalCaught = 0;
int wakePipe[2] = {-1, -1};

extern "C" void onEndingSignal(int) {
  const int saved = errno;
  signalCaught = 1;
  const char byte = 1;
  // A full pipe already wakes the loop: nothing to do about a failed write.
  [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool catchEndingSignals() {
  if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action = {};
  action.sa_handler = onEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

bool endingSignalCaught() { return signalCaught != 0; }

int endingSignalWakeFd() { return wakePipe[0]; }

void drainEndingSignalWake() {
  char bytes[64];
  while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}
