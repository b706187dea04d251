#include "services/clock.h"

#include <gtest/gtest.h>

namespace mixdesk {
namespace {

// The system clock's reading as the report uses it: the seconds of a leap second are
// kept at 59 and the hundredths come from the nanoseconds.
TEST(Clock, SystemReadingHasEveryFieldInItsRange) {
  ClockReading now = readClock();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
  EXPECT_TRUE(now.second >= 0 && now.second <= 59);
  EXPECT_TRUE(now.hundredths >= 0 && now.hundredths <= 99);
}

TEST(Clock, MonotonicMicrosNeverGoBack) {
  long long last = monotonicMicros();
  for (int i = 0; i < 1000; ++i) {
    const long long now = monotonicMicros();
    EXPECT_GE(now, last);
    last = now;
  }
}

}  // namespace
}  // namespace mixdesk
