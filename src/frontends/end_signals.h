// Ending on a signal, for both front ends: SIGTERM, SIGHUP and SIGINT only note the
// signal, so that the front end restores the screen and the program ends with 128 + the
// signal. A signal ignored when the program started (SIGHUP under nohup) stays ignored.
// Outside the waits for input the signals are held back (blocked), so that one that
// comes between the check and the wait still cuts the wait short.
#pragma once

#include <signal.h>

namespace mixdesk {

class EndSignals {
 public:
  EndSignals() = default;
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;
  ~EndSignals() { restore(); }

  // Catches the three signals and holds them back; a signal noted before (by a handler
  // of the program's) or waiting to be delivered is kept, any other earlier one forgotten.
  void install();
  // Puts back the handlers and the signal mask of before install; nothing when not
  // installed.
  void restore();

  // The signal mask to wait with (ppoll), which lets the held-back signals in.
  const sigset_t* waitMask() const { return &waitMask_; }
  // Lets the signals held back since the last wait in, for waits that take no mask.
  void letPendingIn() const;

  // Notes that the program is to end as on this signal (the terminal gone: SIGHUP).
  static void raise(int signal);
  // Throws Terminated with the signal noted, when there is one.
  static void throwIfRaised();

 private:
  struct sigaction saved_[3]{};
  sigset_t waitMask_{};
  bool installed_ = false;
};

}  // namespace mixdesk
