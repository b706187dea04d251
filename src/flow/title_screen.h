// The title screen, the head of the program, and the settings menu that leads to the
// layout editor and the roster entry.
#pragma once

#include "flow/program_state.h"
#include "flow/screen.h"
#include "services/console.h"

namespace mixdesk {

// Space: the seat change; "O"/"o": the settings menu; "E"/"e": "THE END" and the end.
Screen titleScreen(Console& console, ProgramState& state);
// "1": the layout editor; "2": the roster entry; "3": the title screen.
Screen settingsMenu(Console& console, ProgramState& state);

}  // namespace mixdesk
