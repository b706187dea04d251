// The seat change, from the title screen's Space to the end of the program: loads the
// layout and the class, draws the board, runs the front-seat and general lotteries with
// their reveals, appends the report, advances the counter and shows the ending.
#pragma once

#include "flow/program_state.h"
#include "flow/screen.h"
#include "services/console.h"

namespace mixdesk {

// Returns SettingsMenu when no layout has been saved yet (counter 0), when the class
// does not fit into the seats, or when the seating rules fail their check or cannot be
// kept; else End.
Screen seatChange(Console& console, ProgramState& state);

}  // namespace mixdesk
