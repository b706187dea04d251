// The general lottery and reveal: every student who is not a front requester draws an
// open, free seat, in attendance-number order; then the seats are revealed one student
// at a time as their numbers are typed, or all at once on 999.
#pragma once

#include "flow/program_state.h"
#include "seatchange/lottery_rules.h"
#include "services/console.h"

namespace mixdesk {

// Draws seatOf(k) for every general student, reseeding with runCounter + 1 before every
// draw and going on from the generator state the shuffle left. Students whose seats the
// rules give keep them; a whole draw the rules' judge refuses is drawn again from the
// seats as they were before it, the generator's low byte going on and every redraw
// reseeding with a value of its own; wholeDraws counts the draws. Returns false when the
// judge gave up (the seats are then those of the last draw).
bool runGeneralLottery(Console& console, ProgramState& state,
                       const LotteryRules& rules = noLotteryRules());

// Reveals the general students one by one; 999 shows everybody at once.
void runGeneralReveal(Console& console, ProgramState& state);

}  // namespace mixdesk
