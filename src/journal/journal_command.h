// What the journal's commands (history, verify) share: the journal of the current
// folder read with its damaged lines reported on standard error, and a seat change
// chosen by its number (1 the first, -1 the last).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal_book.h"
#include "journal/journal_record.h"

namespace mixdesk {

// Adds the optional argument N of a journal command.
void addSeatChangeNumber(CLI::App& command, std::string& number, const char* help);

// The journal of the current folder, or nothing after saying on stderr why it cannot be
// read (command is the name the messages give).
std::optional<std::vector<JournalLine>> loadJournal(const std::string& command);

// Reports a damaged line on stderr: "mixdesk CMD: ZASEKI.JSONL line N: why".
void reportDamagedLine(const std::string& command, const JournalLine& line);

// Reports on stderr each line the book could not place (a kind this program does not
// know, a damaged hand change, a change of a seat change the journal does not hold).
void reportJournalNotes(const std::string& command, const JournalBook& book);

// Seat change `number` (empty: the last in force; negative numbers count back over the
// seat changes in force), or nothing after saying on stderr why there is none. A
// cancelled seat change named by its number is given only when cancelledToo.
const SeatChangeEntry* chooseSeatChange(const std::string& command, const JournalBook& book,
                                        const std::string& number, bool cancelledToo = true);

}  // namespace mixdesk
