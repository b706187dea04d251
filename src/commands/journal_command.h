// What the journal's commands (history, verify, chart) share: the journal of the
// current folder opened with the reason said on standard error when it cannot be, and
// one chooser of seat change N (1 the first, -1 the last) with one rule and one message
// for 0 and numbers beyond the journal.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal_reader.h"
#include "journal/journal_record.h"
#include "journal/seat_change_lookup.h"

namespace mixdesk {

// Adds the optional argument N of a journal command.
void addSeatChangeNumber(CLI::App& command, std::string& number, const char* help);

// Why the journal cannot be read, as the commands say it (the file is named).
std::string journalErrorText(const std::system_error& error);

// The journal of the current folder, or nothing after saying on stderr why it cannot be
// read (command is the name the messages give).
std::optional<JournalFile> openJournal(const std::string& command);

// Every line of the journal of the current folder, or nothing after saying on stderr
// why it cannot be read: for the commands that show hand changes and cancellations,
// which stand anywhere after their seat change.
std::optional<std::vector<JournalLine>> loadJournal(const std::string& command);

// Reports a damaged line on stderr: "mixdesk CMD: ZASEKI.JSONL line N: why".
void reportDamagedLine(const std::string& command, const JournalLine& line);

// Seat change `number` of the journal of the current folder (empty: the last in force;
// negative numbers count back over the seat changes in force), found without reading the
// whole journal, with the seat change in force before it when withPrevious; or nothing
// after saying on stderr why there is none. A cancelled seat change named by its number
// is given only when cancelledToo.
std::unique_ptr<SeatChangeLookup> lookUpSeatChange(const std::string& command,
                                                   const std::string& number, bool withPrevious,
                                                   bool cancelledToo = true);

}  // namespace mixdesk
