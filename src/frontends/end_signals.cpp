#include "frontends/end_signals.h"

#include <csignal>

#include "services/fatal.h"
#include "services/termination.h"

namespace mixdesk {

namespace {

constexpr int kEndSignals[3] = {SIGTERM, SIGHUP, SIGINT};

// The signal that asked the program to end, 0 while none did.
volatile std::sig_atomic_t gEndSignal = 0;

extern "C" void noteEndSignal(int signal) {
  gEndSignal = signal;
  // File work, which never waits for input, hears it there.
  noteTerminationSignal(signal);
}

}  // namespace

void EndSignals::install() {
  if (installed_) return;
  // A signal the program noted before the front end came up still ends it.
  const int earlier = pendingTerminationSignal();
  gEndSignal = earlier;
  noteTerminationSignal(earlier);
  struct sigaction action {};
  action.sa_handler = noteEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked wait returns at once
  sigset_t held;
  sigemptyset(&held);
  for (int i = 0; i < 3; ++i) {
    sigaction(kEndSignals[i], &action, &saved_[i]);
    if (saved_[i].sa_handler == SIG_IGN) sigaction(kEndSignals[i], &saved_[i], nullptr);
    sigaddset(&held, kEndSignals[i]);
  }
  sigprocmask(SIG_BLOCK, &held, &waitMask_);
  installed_ = true;
}

void EndSignals::restore() {
  if (!installed_) return;
  sigprocmask(SIG_SETMASK, &waitMask_, nullptr);
  noteTerminationSignal(0);
  for (int i = 0; i < 3; ++i) sigaction(kEndSignals[i], &saved_[i], nullptr);
  installed_ = false;
}

void EndSignals::letPendingIn() const {
  if (!installed_) return;
  sigset_t held;
  sigprocmask(SIG_SETMASK, &waitMask_, &held);
  sigprocmask(SIG_SETMASK, &held, nullptr);
}

void EndSignals::raise(int signal) {
  gEndSignal = signal;
  noteTerminationSignal(signal);
}

void EndSignals::throwIfRaised() {
  if (gEndSignal != 0) throw Terminated(gEndSignal);
}

}  // namespace mixdesk
