// The roster entry: the teacher types the number of students, then each student's
// full name and display name, confirming each with Y or N, and the class is saved in
// the roster file. 999 as the count, B as a full name or E as a display name leave
// without saving. Every way out leads to the settings menu.
#pragma once

#include "flow/program_state.h"
#include "flow/screen.h"
#include "services/console.h"

namespace mixdesk {

// Types straight into studentCount, fullName and displayName, also when the entry is
// given up; writes the roster file only after the last student is confirmed.
Screen rosterEntry(Console& console, ProgramState& state);

}  // namespace mixdesk
