/*
 * Takes one seat change from the saved files to the ending, passing everything through
 * ProgramState. The files are read and the checks made before the board appears, so those refusals
 * leave nothing drawn. Front lottery, general lottery and general reveal then run in that order.
 */
#include "seatchange/seat_change.h"

#include "layout/layout_file.h"
#include "roster/class_details.h"
#include "roster/roster_file.h"
#include "seatchange/board.h"
#include "seatchange/fair_draw.h"
#include "seatchange/front_lottery.h"
#include "seatchange/general_lottery.h"
#include "seatchange/report.h"
#include "seatchange/rules_in_force.h"

namespace mixdesk {

Screen seatChange(Console& console, ProgramState& state) {
  readLayoutFile(state);
  // Tested before the roster is read: with no roster file the next read would stop with a fatal
  // error instead of this message.
  if (state.runCounter == 0) {
    state.menuMessage = "まだ座席配置が保存されていません。１で座席配置を設定してください";
    return Screen::SettingsMenu;
  }
  readRosterFile(state);
  readClassDetails(state);
  if (refuseShortOfSeats(console, state)) return Screen::SettingsMenu;
  SeatChangeRules rules(state);
  if (refuseBrokenRules(console, rules)) return Screen::SettingsMenu;
  drawBoard(console, state);
  showPracticeLine(console);
  // From the board until the report is written, closing the window asks first.
  console.model().setCloseAsks(true);
  startRules(console, state, rules);
  // One FairDraw serves both lotteries on this branch.
  if (rules.inForce() && state.rulesDraw == RulesDraw::Uniform1) {
    FairDraw draw(state, rules);
    runFrontLottery(console, state, draw.frontRules());
    if (!runFairGeneralLottery(console, state, draw)) {
      // The flag lives in the console's model and would outlast this return.
      console.model().setCloseAsks(false);
      refuseUnkeptRules(console, rules);
      return Screen::SettingsMenu;
    }
  } else {
    runFrontLottery(console, state, rules.lottery());
    if (!runGeneralLottery(console, state, rules.lottery())) {
      console.model().setCloseAsks(false);
      refuseUnkeptRules(console, rules);
      return Screen::SettingsMenu;
    }
  }
  runGeneralReveal(console, state);
  console.model().setCloseAsks(false);
  finishSeatChange(console, state);
  return Screen::End;
}

}  // namespace mixdesk
