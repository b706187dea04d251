/*
 * Looks up rule-given seats, by student or by seat.
 */
#include "seatchange/lottery_rules.h"

#include "services/number_form.h"

namespace mixdesk {

bool LotteryRules::hasGivenSeat(float k) const {
  // The range and whole-number tests come first, so 0 or 2.5 never reaches the index.
  return k >= 1 && k < kArraySize && k == floorOf(k) && givenSeat[toWhole(k)] >= 0;
}

bool LotteryRules::isGivenSeat(float seat) const {
  for (float given : givenSeat) {
    if (given >= 0 && given == seat) return true;
  }
  return false;
}

const LotteryRules& noLotteryRules() {
  static const LotteryRules none;
  return none;
}

}  // namespace mixdesk
