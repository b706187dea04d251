// The chain of screens: each screen runs until it knows the next one; the chain starts
// at the title screen and runs until a screen gives the end.
#pragma once

#include <functional>

#include "flow/program_state.h"
#include "flow/screen.h"
#include "services/console.h"

namespace mixdesk {

// Runs one screen and returns the one that comes next.
Screen runScreen(Screen screen, Console& console, ProgramState& state);
// Runs the screens from the title screen on until the end of the program; each screen
// is told to `starting` (when given) before it runs.
void runScreens(Console& console, ProgramState& state,
                const std::function<void(Screen)>& starting = {});

}  // namespace mixdesk
