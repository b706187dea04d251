// The roster entry: the teacher types the number of students, then each student's
// full name and display name, and the class is saved in the roster file.
#pragma once

#include "flow/program_state.h"
#include "flow/screen.h"
#include "services/console.h"

namespace mixdesk {

Screen rosterEntry(Console& console, ProgramState& state);

}  // namespace mixdesk
