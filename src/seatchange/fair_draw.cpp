/*
 * Draws the seats of a seat change at random under the seating rules, from one generator seeded by
 * the counter, the open seats, the class and the rules. The constructor stores the seed in the
 * state and sets up two callbacks through which the front lottery asks which slots a student may
 * take. The general draw then places the remaining students around the seats already held. Both
 * stages consume the same generator, so the front lottery must finish first, and an extra or
 * missing draw there changes every later seat.
 */
#include "seatchange/fair_draw.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "layout/seat_grid.h"
#include "seatchange/board.h"
#include "seatchange/front_lottery.h"
#include "seatchange/reveal.h"
#include "services/fatal.h"
#include "services/number_form.h"
#include "services/termination.h"

namespace mixdesk {
namespace {

constexpr float kWaitColour = 6;

SeatMask openSeatsOf(const ProgramState& state) {
  SeatMask open = 0;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (!isClosedSeat(state, static_cast<float>(seat))) open |= seatBit(seat);
  }
  return open;
}

// Capped at kRuleMaxStudents, so that loops from 1 to this count stay inside the arrays the rules
// index by student number.
int studentsOf(const ProgramState& state) {
  const int count = toWhole(loadedStudentCount(state));
  return count < kRuleMaxStudents ? count : kRuleMaxStudents;
}

}  // namespace

std::uint64_t uniformDrawSeed(const ProgramState& state) {
  SeedMaker seed;
  seed.add(kUniformDrawName);
  // The counter is a float; its exact bits are hashed, so no rounding can make two different
  // counters give one seed.
  std::uint32_t counterBits = 0;
  std::memcpy(&counterBits, &state.runCounter, sizeof counterBits);
  seed.add(counterBits);
  seed.add(openSeatsOf(state));
  const int count = studentsOf(state);
  seed.add(static_cast<std::uint64_t>(count));
  for (int k = 1; k <= count; ++k) {
    seed.add(state.fullName[k]);
    // The sex takes the low two bits and vacancy the third: a vacant student with sex 2 adds 2 | 4
    // = 6.
    seed.add(static_cast<std::uint64_t>(state.sex[k]) | (state.vacant[k] ? 4u : 0u));
  }
  seed.add(state.rulesInForce);
  return seed.seed();
}

FairDraw::FairDraw(ProgramState& state, SeatChangeRules& rules)
    : rules_(rules), random_(0), openSeats_(openSeatsOf(state)) {
  state.drawSeed = uniformDrawSeed(state);
  random_ = FairRandom(state.drawSeed);
  front_ = rules.lottery();
  // The callbacks hold this object's address, so it must outlive their use and cannot be copied.
  front_.canSeatFront = [this](const ProgramState& seated, float k) {
    return !frontSlotsFor(seated, k).empty();
  };
  // Call only when canSeatFront is true for the same student and state: an empty list leaves
  // nothing to pick.
  front_.drawFrontSlot = [this](ProgramState& seated, float k) {
    const std::vector<float> slots = frontSlotsFor(seated, k);
    return slots[random_.below(slots.size())];
  };
}

// Indexed by student number, with -1 for no seat. Negative, fractional or out-of-range seats in
// the state also become -1.
Seating FairDraw::seatingOf(const ProgramState& state) const {
  Seating seating;
  seating.fill(-1);
  const int count = studentsOf(state);
  for (int k = 1; k <= count; ++k) {
    const float seat = state.seatOf[k];
    if (seat >= 0 && seat < kRuleSeats && seat == floorOf(seat)) seating[k] = toWhole(seat);
  }
  return seating;
}

// The front slots of this attempt student k may take: not drawn yet, not given away by a
// rule, and keeping every rule with the students seated so far (those given seats and
// the requesters before).
std::vector<float> FairDraw::frontSlotsFor(const ProgramState& state, float k) const {
  std::vector<float> slots;
  if (k < 1 || k > kRuleMaxStudents || k != floorOf(k)) return slots;
  Seating seating = seatingOf(state);
  for (float slot = 0; slot < state.slotCount; ++slot) {
    bool drawn = false;
    for (float j = 1; j <= state.slotCount; ++j)
      drawn = drawn || state.frontSlot[toWhole(j)] == slot;
    const float seat = frontSlotSeat(state, slot);
    if (drawn || rules_.lottery().isGivenSeat(seat)) continue;
    bool held = false;
    for (int j = 1; j <= kRuleMaxStudents; ++j) held = held || seating[j] == toWhole(seat);
    if (held) continue;
    // The next trial overwrites this entry, so a slot that fails needs no undoing.
    seating[toWhole(k)] = toWhole(seat);
    if (rules_.judge().keepsAll(seating)) slots.push_back(slot);
  }
  return slots;
}

bool FairDraw::drawGeneral(ProgramState& state) {
  const RuleJudge& judge = rules_.judge();
  SeatingDraw draw;
  draw.seated = seatingOf(state);
  SeatAlternative only;
  const int count = studentsOf(state);
  for (int k = 1; k <= count; ++k) {
    // A vacant number gets no seat.
    if (isFrontStudent(state, static_cast<float>(k)) ||
        rules_.lottery().hasGivenSeat(static_cast<float>(k)) ||
        isVacantNumber(state, static_cast<float>(k))) {
      // Vacancy outranks a front or given seat: clearing it here returns the seat to the free ones
      // counted below.
      if (isVacantNumber(state, static_cast<float>(k))) draw.seated[k] = -1;
      continue;
    }
    // A seat left from before must be cleared before the free seats are computed, or it would be
    // withheld from the draw.
    draw.seated[k] = -1;
    draw.students.push_back(k);
    only.allowed[k] = seatsAllowedAlone(judge, k, openSeats_);
  }
  // The seats held before the draw: given seats and the front requesters'.
  draw.freeSeats = openSeats_;
  for (int k = 1; k <= kRuleMaxStudents; ++k) {
    if (draw.seated[k] >= 0) draw.freeSeats &= ~seatBit(draw.seated[k]);
  }
  const SeatRules& rules = rules_.folder().rules;
  const RuleRoom& room = rules_.folder().folder.room;
  // Either flag selects an older way of drawing a pattern, needed to replay records made that way.
  const bool byLabelling = labelsPattern(rules) && !state.patternAsParts && !state.phasesAsUniform1;
  if (byLabelling) {
    applyLabelledPattern(draw, only, rules, room, rules_.folder().folder.students);
  } else {
    applyPattern(draw, only, patternParts(rules, room), rules_.folder().folder.students);
  }
  draw.firstPhaseOnly = state.phasesAsUniform1;
  const UniformSeating seating(draw, judge);
  // An end signal that waits is heard between whole draws, not only at the next key.
  const long long most = state.mostWholeDraws > 0
                             ? std::min<long long>(state.mostWholeDraws, kMaxUniformDraws)
                             : kMaxUniformDraws;
  // A limit of zero or less means kMaxUniformDraws, and a larger one is cut to it. Terminated
  // leaves from here before any general seat is written.
  const DrawResult result = seating.draw(random_, most, [] {
    if (const int signal = pendingTerminationSignal(); signal != 0) throw Terminated(signal);
  });
  // Noted before the outcome is tested, so the counts are available after a failed draw too.
  rules_.countBroken(result.brokenCount);
  state.wholeDraws = static_cast<int>(result.wholeDraws);
  state.drewPhases = result.drewPhases;
  state.drewLabels = byLabelling;
  if (result.outcome != DrawOutcome::Drawn) return false;
  for (int k : draw.students) state.seatOf[k] = static_cast<float>(result.seating[k]);
  return true;
}

bool runFairGeneralLottery(Console& console, ProgramState& state, FairDraw& draw) {
  printBlanksAt(console, 23, 10, 50);
  printBlanksAt(console, 22, 30, 34);
  console.setColour(kWaitColour);
  console.locate(23, 40);
  console.printText("しばらく、お待ちください・・・");
  const bool kept = draw.drawGeneral(state);
  // The waiting text is 15 full-width characters, so 30 columns are blanked, whether or not a
  // seating was found.
  printBlanksAt(console, 23, 40, 30);
  return kept;
}

}  // namespace mixdesk
