#include "seatchange/seat_change.h"

#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "seatchange/board.h"
#include "seatchange/front_lottery.h"
#include "seatchange/general_lottery.h"
#include "seatchange/report.h"

namespace mixdesk {

Screen seatChange(Console& console, ProgramState& state) {
  readLayoutFile(state);
  if (state.runCounter == 0) return Screen::SettingsMenu;
  readRosterFile(state);
  if (refuseShortOfSeats(console, state)) return Screen::SettingsMenu;
  drawBoard(console, state);
  runFrontLottery(console, state);
  runGeneralLottery(console, state);
  runGeneralReveal(console, state);
  finishSeatChange(console, state);
  return Screen::End;
}

}  // namespace mixdesk
