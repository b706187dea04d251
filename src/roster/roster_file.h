// The roster file "SEITO.DAT": the student count as typed, then the full name and the
// display name of every student, by attendance number, one WRITE-style record each.
// The roster holds at most kMaxStudents students; a file with a larger count is refused.
#pragma once

#include "flow/program_state.h"
#include "services/class_folder.h"

namespace mixdesk {

// Writes studentCount as typed and the students 1..studentCount, replacing the old file.
// A count above kMaxStudents stops through the fatal-error report.
void writeRosterFile(const ProgramState& state);
// Reads studentCount, fullName and displayName of the students 1..studentCount; nothing
// after the last student is read. A count above kMaxStudents stops through the
// fatal-error report before any name is read or the state is changed.
void readRosterFile(ProgramState& state);

}  // namespace mixdesk
