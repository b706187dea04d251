/*
 * Passes control from screen to screen: the Screen value one returns selects the next call, and
 * the same console and state go to each. An exception from a screen leaves the loop at once.
 */
#include "app/screen_chain.h"

#include "flow/settings_menu.h"
#include "flow/title_screen.h"
#include "layout/layout_editor.h"
#include "roster/roster_entry.h"
#include "seatchange/seat_change.h"

namespace mixdesk {

Screen runScreen(Screen screen, Console& console, ProgramState& state) {
  switch (screen) {
    case Screen::Title:
      return titleScreen(console, state);
    case Screen::SettingsMenu:
      return settingsMenu(console, state);
    case Screen::LayoutEditor:
      return layoutEditor(console, state);
    case Screen::RosterEntry:
      return rosterEntry(console, state);
    case Screen::SeatChange:
      return seatChange(console, state);
    case Screen::End:
      break;
  }
  // Reached for End and for a value outside the enumerators, so the loop in runScreens stops.
  return Screen::End;
}

void runScreens(Console& console, ProgramState& state,
                const std::function<void(Screen)>& starting) {
  for (Screen screen = Screen::Title; screen != Screen::End;) {
    if (starting) starting(screen);
    screen = runScreen(screen, console, state);
  }
}

}  // namespace mixdesk
