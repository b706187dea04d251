// The front-seat lottery: the number of students who want a front seat, the shuffle of
// the front slots, and each requester seated and revealed in turn. Also the two steps of
// every reveal, the confirmation of the student and the drawing animation.
#pragma once

#include "flow/program_state.h"
#include "seatchange/lottery_rules.h"
#include "services/console.h"

namespace mixdesk {

// The highlight colour of the seat revealed last, and the normal colour.
constexpr float kHighlightColour = 4;
constexpr float kNormalColour = 7;
// Typed at an attendance prompt: the front attempt starts again / everybody is revealed.
constexpr float kEscapeNumber = 999;
constexpr float kMaxFrontCount = 13;

// Shows attendance number k with its full name and waits for Y (true) or N (false).
bool confirmStudent(Console& console, const ProgramState& state, float k);
// Asks for any key, then flashes "抽選中です。" through colours 0..7 four times.
void runDrawingAnimation(Console& console);

// True when k is a whole attendance number of the class (1..studentCount).
bool isAttendanceNumber(const ProgramState& state, float k);
// True when k equals frontStudent(j) for some j = 1..frontCount.
bool isFrontStudent(const ProgramState& state, float k);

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
