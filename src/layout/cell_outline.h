// Draws again, in the seat's edge colour, the border lines a closable seat gives up
// when it is closed: 0 erases them, 7 draws them back.
#pragma once

#include "flow/program_state.h"
#include "services/console.h"

namespace mixdesk {

void drawCellOutline(Console& console, ProgramState& state, float seat);

}  // namespace mixdesk
