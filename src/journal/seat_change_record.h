// The journal record of the seat change that has just ended: taken from the program
// state once the labels are complete and the report is written, before the counter
// advances.
#pragma once

#include <string_view>

#include "flow/program_state.h"
#include "journal/journal_record.h"
#include "rules/seat_rules.h"

namespace mixdesk {

// The groups (班) of the rules in force in state; none (count 0) without a groups rule.
SeatGroups groupsInForce(const ProgramState& state);

// The record of the seat change in state: counter is the counter it drew with,
// nextCounter the one the layout file gets; date and time as in the report.
JournalRecord seatChangeRecord(const ProgramState& state, float nextCounter, std::string_view date,
                               std::string_view time);

}  // namespace mixdesk
