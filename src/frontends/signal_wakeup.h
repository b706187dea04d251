// Wakes the window's wait for SDL's events when a signal to end arrives, so that the
// window waits without waking up to look. The signals are held back (blocked) in every
// thread but one of its own, which waits with them let in (ppoll); each time one has
// been handled there, it pushes an event into SDL's queue, which ends the wait.
#pragma once

#include <signal.h>

#include <cstdint>

struct SDL_Thread;

namespace mixdesk {

class SignalWakeup {
 public:
  SignalWakeup() = default;
  SignalWakeup(const SignalWakeup&) = delete;
  SignalWakeup& operator=(const SignalWakeup&) = delete;
  ~SignalWakeup() { stop(); }

  // Starts the waiting thread for the given signals, which the caller holds back in its
  // own thread; false when it cannot (the window then notices a signal at its next
  // wake-up only).
  bool start(const sigset_t& signals);
  void stop();
  // The type of the event pushed after a signal (0 before start).
  std::uint32_t eventType() const { return eventType_; }

 private:
  static int watch(void* self);

  SDL_Thread* thread_ = nullptr;
  int pipe_[2] = {-1, -1};  // a byte in it tells the thread to stop
  sigset_t signals_{};
  std::uint32_t eventType_ = 0;
};

}  // namespace mixdesk
