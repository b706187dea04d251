// What seating rules ask of the two lotteries: seats given to students before the
// draws, which neither lottery gives out, and a judge of every whole general draw, which
// has it drawn again until one keeps the rules. Without rules (a default LotteryRules)
// both lotteries draw exactly as they always have.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "flow/program_state.h"

namespace mixdesk {

enum class DrawVerdict {
  Keep,       // the draw keeps every rule
  DrawAgain,  // the draw breaks a rule: draw the general students again
  GiveUp,     // no draw to come can keep the rules
};

// Judges a whole general draw; generatorBefore is the generator's state before it began.
using WholeDrawJudge =
    std::function<DrawVerdict(const ProgramState& drawn, std::uint32_t generatorBefore)>;

struct LotteryRules {
  // The seat a rule gives each student, by attendance number; -1 for none.
  std::array<float, kArraySize> givenSeat;
  // Empty: every general draw is kept.
  WholeDrawJudge judge;
  // The uniform draw under rules seats each front requester as they come: whether student
  // k may take one of the free front slots now, and the slot drawn for them. Empty: the
  // front slots are shuffled before the requesters are asked for.
  std::function<bool(const ProgramState& state, float k)> canSeatFront;
  std::function<float(ProgramState& state, float k)> drawFrontSlot;

  LotteryRules() { givenSeat.fill(-1); }
  // True when a rule gives student k a seat.
  bool hasGivenSeat(float k) const;
  // True when a rule gives the seat to some student.
  bool isGivenSeat(float seat) const;
};

// The lotteries' rules when the class folder has none.
const LotteryRules& noLotteryRules();

}  // namespace mixdesk
