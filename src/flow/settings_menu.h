// The settings menu, reached from the title screen: it leads to the layout editor, the
// roster entry, or back to the title screen.
#pragma once

#include "flow/program_state.h"
#include "flow/screen.h"
#include "services/console.h"

namespace mixdesk {

// "1": the layout editor; "2": the roster entry; "3": the title screen.
Screen settingsMenu(Console& console, ProgramState& state);

}  // namespace mixdesk
