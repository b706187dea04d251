// What the journal's commands (history, verify) share: the journal of the current
// folder read with its damaged lines reported on standard error, and a seat change
// chosen by its number (1 the first, -1 the last).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal_record.h"

namespace mixdesk {

// Adds the optional argument N of a journal command.
void addSeatChangeNumber(CLI::App& command, std::string& number, const char* help);

// The journal of the current folder, or nothing after saying on stderr why it cannot be
// read (command is the name the messages give).
std::optional<std::vector<JournalLine>> loadJournal(const std::string& command);

// Reports a damaged line on stderr: "mixdesk CMD: ZASEKI.JSONL line N: why".
void reportDamagedLine(const std::string& command, const JournalLine& line);

// The line of seat change `number` (empty: the last), or nothing after saying on stderr
// why there is none.
const JournalLine* chooseSeatChange(const std::string& command,
                                    const std::vector<JournalLine>& lines,
                                    const std::string& number);

}  // namespace mixdesk
