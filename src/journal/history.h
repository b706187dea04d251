// `mixdesk history [N]`: the seat changes of the journal as a table, newest last, or
// seat change N as the two seating charts (the students' view and the teacher's) in
// UTF-8 text with full names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "journal/journal_record.h"

namespace mixdesk {

Command addHistoryCommand(CLI::App& app);

// The table of the records among the lines (damaged lines are left out): number, date,
// time, counter, class size and front requesters, one line each.
std::string historyTable(const std::vector<JournalLine>& lines);
// The same table built row by row: the heading, the row of a record, the table.
std::vector<std::vector<std::string>> historyHeading();
std::vector<std::string> historyRow(const JournalRecord& record, int number);
std::string historyTableOf(const std::vector<std::vector<std::string>>& rows);

// Seat change `number` as a heading and both charts, each seat with the attendance
// number and the full name of its student.
std::string seatChangeCharts(const JournalRecord& record, int number);

// The columns a UTF-8 text takes in a terminal: East Asian wide and full-width
// characters two, the rest one.
int displayWidth(std::string_view utf8);

}  // namespace mixdesk
