// The title screen, the head of the program: the seat change, the settings menu or the
// end.
#pragma once

#include "flow/program_state.h"
#include "flow/screen.h"
#include "services/console.h"

namespace mixdesk {

// Space: the seat change; "O"/"o": the settings menu; "E"/"e": "THE END" and the end.
Screen titleScreen(Console& console, ProgramState& state);

}  // namespace mixdesk
