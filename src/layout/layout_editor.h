// The layout editor: the teacher closes and opens seats by their numbers on the drawn
// grid and saves the layout, restarting the run counter at 1.
#pragma once

#include "flow/program_state.h"
#include "flow/screen.h"
#include "services/console.h"

namespace mixdesk {

Screen layoutEditor(Console& console, ProgramState& state);

}  // namespace mixdesk
