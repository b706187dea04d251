#include "seatchange/general_lottery.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/seat_grid.h"
#include "seatchange/board.h"
#include "seatchange/reveal.h"
#include "seatchange/taken_seats.h"
#include "services/number_form.h"
#include "services/random.h"

namespace mixdesk {
namespace {

constexpr float kWaitColour = 6;
constexpr float kDrawRange = 60;

// A whole draw the rules refuse is drawn again with a reseed value of its own. Every
// seat's draw reseeds bits 8..23 of the generator (the key) and keeps only its low byte,
// so redraws reseeded with runCounter + 1 again would each be decided by the low byte they
// start from: at most 256 different whole draws, and for a class of 40 about five before
// they come round. So the first whole draw reseeds with runCounter + 1 as every seat change
// does, and redraw n (1, 2, ...) with the whole number 2^23 + 8 w, a float whose key is
// w XOR 0x4160, w chosen so that redraw n's key is the first draw's key XOR
// (n * 40503 mod 2^16). The step is odd, so the first 65,536 whole draws have 65,536
// different keys, and the same counter the same keys. The XOR keeps the difference between
// two redraws' keys from being the same for the redraws after them: with a key stepping
// by a constant, two redraws that met the same seats and low byte would go on in step.
// The low byte goes on from draw to draw.
constexpr float kRedrawBase = 8388608.0f;         // 2^23: its key is kRedrawBaseKey
constexpr std::uint32_t kRedrawBaseKey = 0x4160;  // exponent bits of 2^23 as a double
constexpr float kRedrawKeyScale = 8;              // the key takes bits 3..18 of the number
constexpr std::uint32_t kRedrawKeyStep = 40503;   // odd, near 2^16 / 1.618
constexpr std::uint32_t kKeyMask = 0xFFFF;
constexpr std::uint32_t kKeyShift = 8;
constexpr std::uint32_t kKeyCycle = 1u << 16;
constexpr std::uint32_t kLowByteMask = 0xFF;

// The key (bits 8..23) a reseed with x gives the generator.
std::uint32_t reseedKey(float x) {
  RandomSource scratch;
  scratch.state = 0;
  reseed(scratch, x);
  return scratch.state >> kKeyShift;
}

// The value every seat's draw of whole draw n reseeds with (n = 0: the first draw).
float wholeDrawSeed(const ProgramState& state, std::uint32_t n) {
  const float first = state.runCounter + 1;
  if (n == 0) return first;
  const std::uint32_t key = (reseedKey(first) ^ (n * kRedrawKeyStep)) & kKeyMask;
  return kRedrawBase + kRedrawKeyScale * static_cast<float>(key ^ kRedrawBaseKey);
}

// A drawn seat is refused when it is closed (any layout entry names it), a front
// requester's, or held by a student already drawn.
float drawSeat(ProgramState& state, const TakenSeats& taken, float seed) {
  float r;
  do {
    reseed(state.generator, seed);
    r = floorOf(nextRandom(state.generator) * kDrawRange);
    // r is a whole number 0..59.
  } while (r > kLastSeat || taken.hasSeat(static_cast<int>(r)));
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
    if (isVacantNumber(state, m)) continue;  // no seat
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

// The students the general lottery draws for, in attendance-number order: those who are
// neither front requesters, nor given their seats by the rules, nor vacant numbers.
// Bit k is student k.
std::uint64_t generalStudents(const ProgramState& state, const LotteryRules& rules) {
  static_assert(kArraySize <= 64);
  // With no front requester isFrontStudent is false for everybody. For a whole attendance
  // number k of the class with an entry in the arrays, hasGivenSeat(k) is givenSeat(k) >= 0
  // and isVacantNumber(k) is vacant(k): they are read directly.
  const bool anyFront = state.frontCount >= 1;
  std::uint64_t students = 0;
  for (float k = 1; k <= state.studentCount; ++k) {
    const int index = toWhole(k);
    if (index < kArraySize && !(anyFront && isFrontStudent(state, k)) &&
        !(rules.givenSeat[index] >= 0) && !state.vacant[index]) {
      students |= std::uint64_t{1} << index;
    }
  }
  return students;
}

// One whole draw from the seats as they were before it, which `taken` holds.
void drawGeneralSeats(ProgramState& state, std::uint64_t students, TakenSeats taken, float seed) {
  for (; students != 0; students &= students - 1) {
    const int k = std::countr_zero(students);
    const float drawn = drawSeat(state, taken, seed);
    taken.moveStudent(k, static_cast<int>(drawn));
    state.seatOf[k] = drawn;
  }
}

float vacantCount(const ProgramState& state) {
  float vacant = 0;
  float count = state.studentCount;
  for (float k = 1; k <= count; ++k) {
    if (isVacantNumber(state, k)) ++vacant;
  }
  return vacant;
}

}  // namespace

bool runGeneralLottery(Console& console, ProgramState& state, const LotteryRules& rules) {
  printBlanksAt(console, 23, 10, 50);
  printBlanksAt(console, 22, 30, 34);
  console.setColour(kWaitColour);
  console.locate(23, 40);
  console.printText("しばらく、お待ちください・・・");
  const auto seatsBefore = state.seatOf;
  const TakenSeats takenBefore(state);
  const std::uint64_t students = generalStudents(state, rules);
  bool kept = true;
  // The low byte each whole draw n started from (-1: passed over). Keys come round every
  // 65,536 whole draws; a draw starting from the key and low byte of an earlier one would
  // be that draw again (one already refused), so it is passed over.
  std::vector<int> startedFrom;
  state.wholeDraws = 0;
  for (std::uint32_t n = 0;; ++n) {
    const float seed = wholeDrawSeed(state, n);
    const std::uint32_t generatorBefore = state.generator.state;
    const int lowByte = static_cast<int>(generatorBefore & kLowByteMask);
    bool drawnBefore = false;
    for (std::uint32_t earlier = n; earlier >= kKeyCycle && !drawnBefore;) {
      earlier -= kKeyCycle;
      drawnBefore = startedFrom[earlier] == lowByte;
    }
    if (rules.judge) startedFrom.push_back(drawnBefore ? -1 : lowByte);
    if (drawnBefore) continue;
    ++state.wholeDraws;
    drawGeneralSeats(state, students, takenBefore, seed);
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
  // A vacant number has no turn: it gets no seat.
  float turns = state.studentCount - state.frontCount - vacantCount(state);
  float i = 1;
  while (i <= turns) {
    console.setColour(kNormalColour);
    printBlanksAt(console, 23, 10, 49);
    printBlanksAt(console, 22, 30, 49);
    float k = askAttendanceNumber(console);
    if (state.anyVacant) clearVacantRefusal(console);
    if (isVacantNumber(state, k)) {
      refuseVacantNumber(console, k);
      continue;
    }
    if (k == kEscapeNumber) {
      revealAll(console, state);
      return;
    }
    if (!isAttendanceNumber(state, k)) {
      refuseAttendanceNumber(console, state);
      continue;
    }
    if (isFrontStudent(state, k) || isRevealed(state, k)) {
      refuseSeatedStudent(console, k);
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
