/*
 * Calendar readings come from a replaceable function held in one shared slot, or from the system
 * while that is empty; the monotonic count bypasses the slot.
 */
#include "services/clock.h"

#include <ctime>
#include <utility>

namespace mixdesk {
namespace {

std::function<ClockReading()>& testClock() {
  static std::function<ClockReading()> clock;
  return clock;
}

ClockReading readSystemClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0; the division truncates, so 999999999 ns gives 99,
  // never 100.
  return ClockReading{local.tm_year + 1900,
                      local.tm_mon + 1,
                      local.tm_mday,
                      local.tm_hour,
                      local.tm_min,
                      local.tm_sec > 59 ? 59 : local.tm_sec,
                      static_cast<int>(now.tv_nsec / 10000000)};
}

}  // namespace

ClockReading readClock() {
  return testClock() ? testClock()() : readSystemClock();
}

void setClockForTesting(std::function<ClockReading()> clock) {
  testClock() = std::move(clock);
}

long long monotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Part microseconds are dropped: 2 s and 5999 ns give 2000005.
  return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace mixdesk
