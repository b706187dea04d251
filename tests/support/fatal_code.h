// The code of the fatal error an action stops with, for tests that check which error a
// screen, a file or a conversion raises.
#pragma once

#include <functional>

#include "services/fatal.h"

namespace mixdesk::testing {

// The code of the fatal error the action throws, or 0 when it returns.
inline int fatalCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& error) {
    return error.code();
  }
  return 0;
}

}  // namespace mixdesk::testing
