// The steps every reveal of a seat shares, in the front lottery and in the general one:
// the attendance-number prompt and its checks, the confirmation of the student and the
// drawing animation, with their colours.
#pragma once

#include "flow/program_state.h"
#include "services/console.h"

namespace mixdesk {

// The highlight colour of the seat revealed last, and the normal colour.
constexpr float kHighlightColour = 4;
constexpr float kNormalColour = 7;
// Typed at an attendance prompt: the front attempt starts again / everybody is revealed.
constexpr float kEscapeNumber = 999;

// Waits the prompt's pause, then asks "出席番号は？　" on row 23 from column 30; a
// refused line is asked again in place, over the board.
float askAttendanceNumber(Console& console);
// Shows attendance number k with its full name and waits for Y (true) or N (false).
bool confirmStudent(Console& console, const ProgramState& state, float k);
// Asks for any key, then flashes "抽選中です。" through colours 0..7 four times.
void runDrawingAnimation(Console& console);

// True when k is a whole attendance number of the class (1..studentCount).
bool isAttendanceNumber(const ProgramState& state, float k);
// True when k equals frontStudent(j) for some j = 1..frontCount.
bool isFrontStudent(const ProgramState& state, float k);

// True when k is an attendance number the class's details mark vacant.
bool isVacantNumber(const ProgramState& state, float k);
// The message row below the board's message lines, where a vacant number is refused.
constexpr float kRefusalRow = 24;
// Tells that k is vacant, "17 番は欠番です", on row 24 from column 1; nothing of the
// board's rows changes.
void refuseVacantNumber(Console& console, float k);
// Clears that message again.
void clearVacantRefusal(Console& console);

}  // namespace mixdesk
