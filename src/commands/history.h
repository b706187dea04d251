// `mixdesk history [N]`: the seat changes of the journal as a table, newest last, or
// seat change N as the two seating charts (the students' view and the teacher's) in
// UTF-8 text with full names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "journal/journal_book.h"
#include "journal/journal_reader.h"
#include "journal/journal_record.h"

namespace mixdesk {

Command addHistoryCommand(CLI::App& app);

// The table of the records among the lines (damaged lines are left out): number, date,
// time, counter, class size and front requesters, one line each; under a seat change its
// hand changes and its cancellation (the seat change's line struck when struck is set).
std::string historyTable(const std::vector<JournalLine>& lines, bool struck = false);

// The same table printed to `out` as the journal is read, a line at a time (memory: one
// line and the hand changes and cancellations), its damaged lines and the lines it cannot
// place said on stderr first; throws std::system_error when the journal cannot be read.
// With readOnce the journal is read once, the rows kept in a scratch file until the
// columns' widths are known (read again when none can be made); without, read again.
// A long journal is read in parts side by side, split where `splitAt` says (each place
// moved on to the next line start; empty: as the journal's length and the processors
// allow), with the same output as one reading.
void printHistory(JournalFile& journal, std::FILE* out, bool struck, bool readOnce = true,
                  std::span<const std::int64_t> splitAt = {});

// Seat change `number` as a heading and both charts, each seat with the attendance
// number and the full name of its student; students moved by hand (moved) marked "*".
std::string seatChangeCharts(const JournalRecord& record, int number,
                             const MovedByHand* moved = nullptr);

// The hand changes and the cancellation of a seat change, one indented line each.
std::string amendmentLines(const SeatChangeEntry& entry, const char* indent);

}  // namespace mixdesk
