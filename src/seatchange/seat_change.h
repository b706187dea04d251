// The seat change, from the title screen's Space to the end of the program: loads the
// layout and the class, draws the board, runs the front-seat and general lotteries with
// their reveals, appends the report, advances the counter and shows the ending.
#pragma once

#include "flow/program_state.h"
#include "flow/screen.h"
#include "services/console.h"

namespace mixdesk {

// Returns SettingsMenu when no layout has been saved yet (counter 0), else End.
Screen seatChange(Console& console, ProgramState& state);

}  // namespace mixdesk
