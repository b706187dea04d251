/*
 * Turns signals into SDL events on a helper thread: start makes the pipe before the thread that
 * polls it, watch pushes an event after each interrupted wait, and stop writes a byte, joins, then
 * closes the pipe.
 */
#include "frontends/signal_wakeup.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace mixdesk {

bool SignalWakeup::start(const sigset_t& signals) {
  if (thread_ != nullptr) return true;
  // The type outlives stop, so a restart reuses it instead of registering another.
  if (eventType_ == 0) {
    std::uint32_t type = SDL_RegisterEvents(1);
    if (type == static_cast<std::uint32_t>(-1)) return false;
    eventType_ = type;
  }
  signals_ = signals;
  if (pipe2(pipe_, O_CLOEXEC) != 0) return false;
  // Threads SDL starts hold every signal back; the thread lets these in only in ppoll.
  thread_ = SDL_CreateThread(watch, "signals", this);
  if (thread_ == nullptr) {
    stop();
    return false;
  }
  return true;
}

void SignalWakeup::stop() {
  if (thread_ != nullptr) {
    const char stop = 1;
    while (write(pipe_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    SDL_WaitThread(thread_, nullptr);
    thread_ = nullptr;
  }
  // Closed after the join, because the thread polls pipe_[0] until it returns.
  for (int& end : pipe_) {
    if (end >= 0) close(end);
    end = -1;
  }
}

int SignalWakeup::watch(void* self) {
  auto& wakeup = *static_cast<SignalWakeup*>(self);
  sigset_t waitMask;
  // waitMask receives the mask from before this block, so signals outside the set keep their state
  // in ppoll.
  pthread_sigmask(SIG_BLOCK, &wakeup.signals_, &waitMask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&wakeup.signals_, signal) == 1) sigdelset(&waitMask, signal);
  }
  for (;;) {
    pollfd stop{wakeup.pipe_[0], POLLIN, 0};
    int ready = ppoll(&stop, 1, nullptr, &waitMask);
    // The blocking mask is back in force here, so a signal arriving during the push stays pending
    // until the next ppoll.
    if (ready < 0 && errno == EINTR) {
      SDL_Event event{};
      event.type = wakeup.eventType_;
      SDL_PushEvent(&event);
      continue;
    }
    if (ready != 0) return 0;  // told to stop, or the pipe failed
  }
}

}  // namespace mixdesk
