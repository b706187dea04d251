#include "seatchange/seat_change.h"

#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "seatchange/board.h"
#include "seatchange/front_lottery.h"
#include "seatchange/general_lottery.h"
#include "seatchange/report.h"
#include "seatchange/rules_in_force.h"

namespace mixdesk {

Screen seatChange(Console& console, ProgramState& state) {
  readLayoutFile(state);
  if (state.runCounter == 0) return Screen::SettingsMenu;
  readRosterFile(state);
  if (refuseShortOfSeats(console, state)) return Screen::SettingsMenu;
  SeatChangeRules rules(state);
  if (refuseBrokenRules(console, rules)) return Screen::SettingsMenu;
  drawBoard(console, state);
  showPracticeLine(console);
  startRules(console, state, rules);
  runFrontLottery(console, state, rules.lottery());
  if (!runGeneralLottery(console, state, rules.lottery())) {
    refuseUnkeptRules(console, rules);
    return Screen::SettingsMenu;
  }
  runGeneralReveal(console, state);
  finishSeatChange(console, state);
  return Screen::End;
}

}  // namespace mixdesk
