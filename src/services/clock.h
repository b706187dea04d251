// The system date and time of day, read for the report of a seat change (tests set a
// fixed reading instead), and the monotonic clock the front ends time their waits by.
#pragma once

#include <functional>

namespace mixdesk {

struct ClockReading {
  int year, month, day;
  int hour, minute, second, hundredths;
};

// The local date and time now.
ClockReading readClock();
// Replaces the clock (for tests); an empty function restores the system clock.
void setClockForTesting(std::function<ClockReading()> clock);

// The monotonic clock in microseconds, from an arbitrary start (<chrono> cannot be built
// with the CP932 execution character set).
long long monotonicMicros();

}  // namespace mixdesk
