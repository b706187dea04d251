#include "frontends/end_signals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>
#include <csignal>

#include "services/fatal.h"
#include "services/termination.h"

namespace mixdesk {
namespace {

// The signal Terminated carries, or 0 when nothing is thrown.
int thrownSignal() {
  try {
    EndSignals::throwIfRaised();
  } catch (const Terminated& terminated) {
    return terminated.signal();
  }
  return 0;
}

bool isBlocked(int signal) {
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

// The signals are sent to this thread (std::raise), not to the process, so that no
// other thread of the test program can take them.
TEST(EndSignals, ASignalWaitsForTheNextWaitThenEndsTheProgram) {
  EndSignals signals;
  signals.install();
  std::raise(SIGTERM);
  EXPECT_EQ(thrownSignal(), 0) << "held back outside a wait";
  signals.letPendingIn();
  EXPECT_EQ(thrownSignal(), SIGTERM);

  // A wait with the wait mask returns at once for a signal that came before it.
  signals.install();  // again after the first: nothing changes
  std::raise(SIGINT);
  const timespec tenSeconds{10, 0};
  EXPECT_EQ(ppoll(nullptr, 0, &tenSeconds, signals.waitMask()), -1);
  EXPECT_EQ(errno, EINTR);
  EXPECT_EQ(thrownSignal(), SIGINT);

  signals.restore();
  EXPECT_FALSE(isBlocked(SIGTERM));
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL) << "the handler of before is back";
}

TEST(EndSignals, ASignalIgnoredAtStartStaysIgnored) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &before);
  {
    EndSignals signals;
    signals.install();  // a new start: forgets the signal of any earlier test
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    std::raise(SIGHUP);
    signals.letPendingIn();
    EXPECT_EQ(thrownSignal(), 0);
  }  // restored when it goes
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  sigaction(SIGHUP, &before, nullptr);
}

TEST(EndSignals, TheTerminalGoneEndsTheProgramAsAHangup) {
  EndSignals signals;
  signals.install();
  EndSignals::raise(SIGHUP);
  EXPECT_EQ(thrownSignal(), SIGHUP);
}

// The console program notes the signals from its start, before the front end comes up,
// so that one arriving while it ends cannot cut its clean-up short; a signal noted in
// that time still ends the run at once.
TEST(EndSignals, ASignalNotedBeforeTheFrontEndStillEndsTheProgram) {
  noteTerminationSignal(SIGTERM);
  EndSignals signals;
  signals.install();
  EXPECT_EQ(thrownSignal(), SIGTERM);
  signals.restore();
  signals.install();  // a new start after the restore: nothing noted
  EXPECT_EQ(thrownSignal(), 0);
}

}  // namespace
}  // namespace mixdesk
