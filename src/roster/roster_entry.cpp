#include "roster/roster_entry.h"

namespace mixdesk {

// Placeholder until the screen is built.
Screen rosterEntry(Console&, ProgramState&) { return Screen::SettingsMenu; }

}  // namespace mixdesk
