#include "services/clock.h"

#include <gtest/gtest.h>

namespace mixdesk {
namespace {

TEST(Clock, ATestClockReplacesTheSystemClockUntilCleared) {
  setClockForTesting([] { return ClockReading{2024, 4, 8, 23, 59, 59, 70}; });
  ClockReading fixed = readClock();
  EXPECT_EQ(fixed.year, 2024);
  EXPECT_EQ(fixed.hundredths, 70);
  setClockForTesting({});
  ClockReading now = readClock();
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.second >= 0 && now.second <= 59);
  EXPECT_TRUE(now.hundredths >= 0 && now.hundredths <= 99);
}

}  // namespace
}  // namespace mixdesk
