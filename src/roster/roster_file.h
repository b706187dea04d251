// The roster file "SEITO.DAT": the student count as typed, then the full name and the
// display name of every student, by attendance number.
#pragma once

#include "flow/program_state.h"

namespace mixdesk {

inline constexpr const char* kRosterFileName = "SEITO.DAT";

// Writes studentCount and the students 1..studentCount.
void writeRosterFile(const ProgramState& state);
// Reads studentCount, fullName and displayName.
void readRosterFile(ProgramState& state);

}  // namespace mixdesk
