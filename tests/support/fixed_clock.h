// The program's clock held at one moment while the object lives, so that the reports
// and records a test makes are the same every run; the real clock comes back at the end
// of the scope, a failed assertion's early return included.
#pragma once

#include "services/clock.h"

namespace mixdesk::testing {

class FixedClock {
 public:
  explicit FixedClock(ClockReading moment) {
    setClockForTesting([moment] { return moment; });
  }
  ~FixedClock() { setClockForTesting({}); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace mixdesk::testing
