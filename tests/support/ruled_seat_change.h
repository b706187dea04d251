// A class folder after a seat change drawn under seating rules, made by the program's
// own screens on the scripted console: a class of 12, the back row closed, five students
// kept apart (several whole draws), at a fixed moment.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "flow/program_state.h"
#include "frontends/scripted_front_end.h"
#include "seatchange/seat_change.h"
#include "support/class_files.h"
#include "support/fixed_clock.h"
#include "support/work_directory.h"

namespace mixdesk::testing {

inline void putSeatChangeUnderRules() {
  std::string roster = "12\r\n";
  for (int k = 1; k <= 12; ++k) {
    roster += "\"STUDENT " + std::to_string(k) + "\",\"S" + std::to_string(k) + "\"\r\n";
  }
  writeBytes("SEITO.DAT", roster);
  writeBytes("MIXDESK.CFG", layoutFileBytes(5, {49, 50, 51, 52, 53, 54, 55}));
  writeBytes("MIXDESK.RULES", "[[apart]]\nstudents = [2, 3, 4, 5, 6]\ndistance = 2\n");
  const FixedClock clock(ClockReading{2026, 4, 8, 10, 15, 42, 0});
  ScriptedConsole sc;
  auto state = std::make_unique<ProgramState>();
  sc.frontEnd.type("\r999\r x");
  EXPECT_EQ(seatChange(sc.console, *state), Screen::End);
}

}  // namespace mixdesk::testing
