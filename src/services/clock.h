// The system date and time of day, read for the report of a seat change; tests set a
// fixed reading instead.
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

}  // namespace mixdesk
