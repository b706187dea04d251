// The uniform draw under seating rules: a generator of its own seeded from the counter,
// the class and the rules; each front requester drawn uniformly over the front slots the
// rules leave them when they come; the general students drawn uniformly over the
// seatings the rules allow (see rules/uniform_seating.h). Without rules in force nothing
// here is used: the lotteries draw as they always have.
#pragma once

#include <cstdint>

#include "flow/program_state.h"
#include "rules/uniform_seating.h"
#include "seatchange/lottery_rules.h"
#include "seatchange/rules_in_force.h"
#include "services/console.h"
#include "services/fair_random.h"

namespace mixdesk {

// Whole draws made at most before the uniform draw gives up: for rules that one seating
// in 10^6 keeps, the chance that none of them keeps the rules is below e^-30.
inline constexpr long long kMaxUniformDraws = 30000000;

// The seed of the uniform draw of a seat change: from the counter, the open seats, the
// class's full names and the rules in force (the JSON the journal keeps).
std::uint64_t uniformDrawSeed(const ProgramState& state);

class FairDraw {
 public:
  // After startRules (the given seats placed, the rules kept for the journal): seeds the
  // generator and notes the seed in the state.
  FairDraw(ProgramState& state, SeatChangeRules& rules);

  // What the front lottery must do under this draw.
  const LotteryRules& frontRules() const { return front_; }

  // Draws the general students' seats into the state (wholeDraws too); false when no
  // seating that keeps the rules was found (the rules' broken counts are noted).
  bool drawGeneral(ProgramState& state);

  FairDraw(const FairDraw&) = delete;
  FairDraw& operator=(const FairDraw&) = delete;

 private:
  std::vector<float> frontSlotsFor(const ProgramState& state, float k) const;
  Seating seatingOf(const ProgramState& state) const;

  SeatChangeRules& rules_;
  FairRandom random_;
  LotteryRules front_;
  SeatMask openSeats_ = 0;
};

// The general lottery under the uniform draw: the waiting line as the general lottery
// shows it, the draw, and false when no seating keeps the rules.
bool runFairGeneralLottery(Console& console, ProgramState& state, FairDraw& draw);

}  // namespace mixdesk
