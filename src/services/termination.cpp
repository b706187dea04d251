#include "services/termination.h"

#include <signal.h>

#include <initializer_list>

namespace mixdesk {

namespace {

volatile sig_atomic_t gNotedSignal = 0;

}  // namespace

void noteTerminationSignal(int signal) {
  gNotedSignal = signal;
}

int pendingTerminationSignal() {
  if (gNotedSignal != 0) return gNotedSignal;
  sigset_t pending;
  if (sigpending(&pending) != 0) return 0;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    if (sigismember(&pending, signal) != 1) continue;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    const timespec now{0, 0};
    // Only a blocked signal waits; taking it keeps it from arriving a second time.
    sigtimedwait(&one, nullptr, &now);
    return signal;
  }
  return 0;
}

}  // namespace mixdesk
