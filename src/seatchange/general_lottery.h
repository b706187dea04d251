// The general lottery and reveal: every student who is not a front requester draws an
// open, free seat, in attendance-number order; then the seats are revealed one student
// at a time as their numbers are typed, or all at once on 999.
#pragma once

#include "flow/program_state.h"
#include "services/console.h"

namespace mixdesk {

// Draws seatOf(k) for every general student, reseeding with runCounter + 1 before every
// draw and going on from the generator state the shuffle left.
void runGeneralLottery(Console& console, ProgramState& state);

// Reveals the general students one by one; 999 shows everybody at once.
void runGeneralReveal(Console& console, ProgramState& state);

}  // namespace mixdesk
