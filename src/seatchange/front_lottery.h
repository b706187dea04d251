// The front-seat lottery: the number of students who want a front seat, the shuffle of
// the front slots, and each requester seated and revealed in turn.
#pragma once

#include "flow/program_state.h"
#include "seatchange/lottery_rules.h"
#include "services/console.h"

namespace mixdesk {

constexpr float kMaxFrontCount = 13;

// The seat of a front slot: 0..8 the front block; 9 and 11 the first two open seats of
// 1, 8, 15, 14, 22; 10 and 12 the first two open seats of 5, 12, 19, 20, 26.
float frontSlotSeat(const ProgramState& state, float slot);

// Asks the count question until it gets a whole count 0..13.
float askFrontCount(Console& console);
// Sets slotCount and shuffles frontSlot(1..slotCount), reseeding before every draw. A
// slot whose seat a rule gives away is thrown away when drawn, like a slot drawn before.
void shuffleFrontSlots(ProgramState& state, const LotteryRules& rules = noLotteryRules());

// Runs front attempts until one seats all its requesters. With seats given by rules, a
// count above the front slots left is asked again like one above 13, and a student
// whose seat a rule gives is refused at the attendance prompt like one already seated.
void runFrontLottery(Console& console, ProgramState& state,
                     const LotteryRules& rules = noLotteryRules());

}  // namespace mixdesk
