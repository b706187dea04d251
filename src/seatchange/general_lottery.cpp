#include "seatchange/general_lottery.h"

#include <cstdint>
#include <string>

#include "layout/seat_grid.h"
#include "seatchange/board.h"
#include "seatchange/reveal.h"
#include "services/number_form.h"
#include "services/random.h"

namespace mixdesk {
namespace {

constexpr float kWaitColour = 6;
constexpr float kDrawRange = 60;

// A drawn seat is refused when it is closed (any layout entry names it), a front
// requester's, or held by a student already drawn.
bool isTakenSeat(const ProgramState& state, float r) {
  for (int j = 0; j < kSeatCount; ++j) {
    if (state.layoutMap[j] == r) return true;
  }
  for (float j = 1; j <= state.frontCount; ++j) {
    if (state.frontSeat[toWhole(j)] == r) return true;
  }
  for (float j = 1; j <= state.studentCount; ++j) {
    if (state.seatOf[toWhole(j)] == r) return true;
  }
  return false;
}

float drawSeat(ProgramState& state) {
  float r;
  do {
    reseed(state.generator, state.runCounter + 1);
    r = floorOf(nextRandom(state.generator) * kDrawRange);
  } while (r > kLastSeat || isTakenSeat(state, r));
  return r;
}

bool isRevealed(const ProgramState& state, float k) {
  for (float j = 1; j <= state.studentCount; ++j) {
    if (state.revealOrder[toWhole(j)] == k) return true;
  }
  return false;
}

void revealAll(Console& console, const ProgramState& state) {
  printBlanksAt(console, 23, 30, 34);
  printBlanksAt(console, 22, 30, 34);
  float count = state.studentCount;
  for (float m = 1; m <= count; ++m) {
    showInCell(console, state.seatOf[toWhole(m)], state.displayName[toWhole(m)]);
  }
}

// Turn i shows student k's seat in the highlight colour and the seat shown before it
// in the normal colour again.
void revealStudent(Console& console, ProgramState& state, float i, float k) {
  float seat = state.seatOf[toWhole(k)];
  state.seatLabel[toWhole(seat)] = state.displayName[toWhole(k)];
  state.revealOrder[toWhole(i)] = k;
  console.setColour(kNormalColour);
  if (i == 1 && state.frontCount > 0) {
    showSeatLabel(console, state, state.frontSeat[toWhole(state.frontCount)]);
  } else if (i > 1) {
    showSeatLabel(console, state, state.previousSeat);
  }
  console.setColour(kHighlightColour);
  showSeatLabel(console, state, seat);
  state.previousSeat = seat;
}

void endReveal(Console& console, const ProgramState& state, bool anyRevealed) {
  console.setColour(kNormalColour);
  if (anyRevealed) {
    showSeatLabel(console, state, state.previousSeat);
  } else if (state.frontCount > 0) {
    showSeatLabel(console, state, state.frontSeat[toWhole(state.frontCount)]);
  }
  printBlanksAt(console, 23, 10, 52);
  printBlanksAt(console, 22, 30, 38);
}

void drawGeneralSeats(ProgramState& state, const LotteryRules& rules) {
  float count = state.studentCount;
  for (float k = 1; k <= count; ++k) {
    if (isFrontStudent(state, k) || rules.hasGivenSeat(k)) continue;
    state.seatOf[toWhole(k)] = drawSeat(state);
  }
}

}  // namespace

bool runGeneralLottery(Console& console, ProgramState& state, const LotteryRules& rules) {
  printBlanksAt(console, 23, 10, 50);
  printBlanksAt(console, 22, 30, 34);
  console.setColour(kWaitColour);
  console.locate(23, 40);
  console.printText("しばらく、お待ちください・・・");
  const auto seatsBefore = state.seatOf;
  bool kept = true;
  for (state.wholeDraws = 1;; ++state.wholeDraws) {
    const std::uint32_t generatorBefore = state.generator.state;
    drawGeneralSeats(state, rules);
    const DrawVerdict verdict =
        rules.judge ? rules.judge(state, generatorBefore) : DrawVerdict::Keep;
    if (verdict == DrawVerdict::Keep) break;
    if (verdict == DrawVerdict::GiveUp) {
      kept = false;
      break;
    }
    state.seatOf = seatsBefore;
  }
  printBlanksAt(console, 23, 40, 30);
  return kept;
}

void runGeneralReveal(Console& console, ProgramState& state) {
  float turns = state.studentCount - state.frontCount;
  float i = 1;
  while (i <= turns) {
    console.setColour(kNormalColour);
    printBlanksAt(console, 23, 10, 49);
    printBlanksAt(console, 22, 30, 49);
    float k = askAttendanceNumber(console);
    if (k == kEscapeNumber) {
      revealAll(console, state);
      return;
    }
    if (!isAttendanceNumber(state, k) || isFrontStudent(state, k) || isRevealed(state, k)) {
      continue;
    }
    printBlanksAt(console, 23, 30, 38);
    if (!confirmStudent(console, state, k)) continue;
    runDrawingAnimation(console);
    revealStudent(console, state, i, k);
    ++i;
  }
  endReveal(console, state, i > 1);
}

}  // namespace mixdesk
