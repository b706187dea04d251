#include "seatchange/front_lottery.h"

#include <array>
#include <string>

#include "layout/seat_grid.h"
#include "seatchange/board.h"
#include "seatchange/reveal.h"
#include "services/number_form.h"
#include "services/random.h"

namespace mixdesk {
namespace {

constexpr std::array<float, 9> kFrontBlockSeats = {2, 3, 4, 9, 10, 11, 16, 17, 18};
// Side seats, nearest the front block first; the last two of each side are fixed seats,
// so two of them are always open.
constexpr std::array<float, 5> kLeftSideSeats = {1, 8, 15, 14, 22};
constexpr std::array<float, 5> kRightSideSeats = {5, 12, 19, 20, 26};

bool isDrawnSlot(const ProgramState& state, float r) {
  for (float j = 1; j <= state.slotCount; ++j) {
    if (state.frontSlot[toWhole(j)] == r) return true;
  }
  return false;
}

// Puts back the board as it was before a given-up attempt: the seats it revealed show
// their board labels in the normal colour and its students hold no seat again.
void undoFrontAttempt(Console& console, ProgramState& state, float placesFilled) {
  console.setColour(kNormalColour);
  for (float i = 1; i <= placesFilled; ++i) {
    int place = toWhole(i);
    float seat = state.frontSeat[place];
    float student = state.frontStudent[place];
    // Blank the whole name first: it may be wider than the mark shown again.
    showInCell(console, seat, std::string(kCellLabelColumns, ' '));
    state.seatLabel[toWhole(seat)] = std::string(boardLabel(state, seat));
    showSeatLabel(console, state, seat);
    state.seatOf[toWhole(student)] = -1;
    state.frontStudent[place] = 0;
    state.frontSeat[place] = 0;
  }
}

// Seats the requester of place i; the previous requester's seat goes back to normal.
void seatFrontRequester(Console& console, ProgramState& state, const LotteryRules& rules, float i,
                        float k) {
  int place = toWhole(i);
  if (rules.drawFrontSlot) state.frontSlot[place] = rules.drawFrontSlot(state, k);
  float seat = frontSlotSeat(state, state.frontSlot[place]);
  state.seatOf[toWhole(k)] = seat;
  state.seatLabel[toWhole(seat)] = state.displayName[toWhole(k)];
  if (i != 1) {
    console.setColour(kNormalColour);
    showSeatLabel(console, state, state.frontSeat[place - 1]);
  }
  console.setColour(kHighlightColour);
  showSeatLabel(console, state, seat);
  state.frontSeat[place] = seat;
  state.frontStudent[place] = k;
  state.frontAttempts.back().students.push_back(k);
}

// Returns false when 999 gave the attempt up (already undone), true when all are seated.
bool seatFrontRequesters(Console& console, ProgramState& state, const LotteryRules& rules) {
  float count = state.frontCount;
  for (float i = 1; i <= count;) {
    console.setColour(kNormalColour);
    printBlanksAt(console, 23, 10, 48);
    printBlanksAt(console, 22, 30, 34);
    float k = askAttendanceNumber(console);
    if (state.anyVacant) clearVacantRefusal(console);
    if (k == kEscapeNumber) {
      undoFrontAttempt(console, state, i - 1);
      return false;
    }
    if (isVacantNumber(state, k)) {
      refuseVacantNumber(console, k);
      continue;
    }
    if (!isAttendanceNumber(state, k)) {
      refuseAttendanceNumber(console, state);
      continue;
    }
    if (isFrontStudent(state, k)) {
      refuseSeatedStudent(console, k);
      continue;
    }
    if (rules.hasGivenSeat(k)) {
      refuseRuleSeatedStudent(console, k);
      continue;
    }
    if (rules.canSeatFront && !rules.canSeatFront(state, k)) continue;
    printBlanksAt(console, 23, 30, 19);
    if (!confirmStudent(console, state, k)) continue;
    runDrawingAnimation(console);
    seatFrontRequester(console, state, rules, i, k);
    ++i;
  }
  return true;
}

float slotCountFor(float frontCount) {
  return frontCount < 10 ? 9 : frontCount;
}

// The number of the first slots whose seats a rule gives away.
float givenSlotCount(const ProgramState& state, const LotteryRules& rules, float slots) {
  float given = 0;
  for (float slot = 0; slot < slots; ++slot) {
    if (rules.isGivenSeat(frontSlotSeat(state, slot))) ++given;
  }
  return given;
}

bool runFrontAttempt(Console& console, ProgramState& state, const LotteryRules& rules) {
  float count;
  do {
    count = askFrontCount(console);
  } while (count > slotCountFor(count) - givenSlotCount(state, rules, slotCountFor(count)));
  state.frontCount = count;
  state.frontAttempts.push_back({state.frontCount, {}});
  if (rules.drawFrontSlot) {
    // Each requester's slot is drawn when they come.
    state.slotCount = slotCountFor(state.frontCount);
    for (float slot = 1; slot <= state.slotCount; ++slot) state.frontSlot[toWhole(slot)] = -1;
  } else {
    shuffleFrontSlots(state, rules);
  }
  return seatFrontRequesters(console, state, rules);
}

}  // namespace

float frontSlotSeat(const ProgramState& state, float slot) {
  int n = toWhole(slot);
  if (n < 9) return kFrontBlockSeats[n];
  const auto& side = n % 2 == 1 ? kLeftSideSeats : kRightSideSeats;
  int wanted = n <= 10 ? 0 : 1;  // slots 9 and 10 the first open seat, 11 and 12 the second
  int found = 0;
  for (float seat : side) {
    if (isClosedSeat(state, seat)) continue;
    if (found++ == wanted) return seat;
  }
  // Only a hand-made layout file marks fixed seats of the list closed; their desks are
  // there all the same, so they come after the open seats.
  for (float seat : side) {
    if (!isClosedSeat(state, seat) || !isFixedSeat(seat)) continue;
    if (found++ == wanted) return seat;
  }
  return side.back();
}

float askFrontCount(Console& console) {
  while (true) {
    console.locate(23, 30);
    float count = console.inputNumber("前に来たい人の人数は？", Refusal::InPlace);
    printBlanksAt(console, 23, 30, 29);
    if (count >= 0 && count <= kMaxFrontCount && count == floorOf(count)) return count;
    console.showRefusal("0 から " + std::to_string(toWhole(kMaxFrontCount)) +
                        " までの人数を入力してください");
  }
}

void shuffleFrontSlots(ProgramState& state, const LotteryRules& rules) {
  state.slotCount = slotCountFor(state.frontCount);
  float slots = state.slotCount;
  for (float i = 1; i <= slots; ++i) state.frontSlot[toWhole(i)] = -1;
  // Slots whose seats are given away are never drawn: fewer places are filled.
  float places = slots - givenSlotCount(state, rules, slots);
  for (float i = 1; i <= places; ++i) {
    float r;
    do {
      reseed(state.generator, state.runCounter);
      // Two values more than there are slots, thrown back when drawn: the range decides
      // which slot comes out of a draw, so it stays as every earlier seat change drew it.
      r = floorOf(nextRandom(state.generator) * (state.slotCount + 2));
    } while (r > state.slotCount - 1 || isDrawnSlot(state, r) ||
             rules.isGivenSeat(frontSlotSeat(state, r)));
    state.frontSlot[toWhole(i)] = r;
  }
}

void runFrontLottery(Console& console, ProgramState& state, const LotteryRules& rules) {
  state.frontAttempts.clear();
  while (!runFrontAttempt(console, state, rules)) {
  }
}

}  // namespace mixdesk
