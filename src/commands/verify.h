// `mixdesk verify [N]`: seat change N of the journal run again from its record alone
// (layout, class, counter and the answers typed at the prompts) through the program's
// own screens on the scripted console, in a temporary folder; the seats it gives and the
// report it writes are compared with the record and with the report file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "journal/journal_record.h"

namespace mixdesk {

Command addVerifyCommand(CLI::App& app);

struct Verification {
  // Every way the replay differs from the record or the report, one line each (UTF-8);
  // empty when the seat change was reproduced.
  std::vector<std::string> differences;
  // The report of the same date and time was found in the report file and compared.
  bool reportCompared = false;
};

// The keys a user types from the title for the recorded seat change: Space, every front
// attempt (its count, each requester confirmed and drawn, 999 when it was given up),
// 999 to reveal the rest at once, Space at the ending.
std::string replayKeys(const JournalRecord& record);

// Replays the record in a temporary folder (the current directory is left as it was
// and nothing in it changes); reportFile is the report file's bytes when there is one.
// A record drawn under seating rules is replayed under them; previous is the record of
// the journal's line before it, the last seat change that "move" moves students from.
Verification verifySeatChange(const JournalRecord& record,
                              const std::optional<std::string>& reportFile,
                              const JournalRecord* previous = nullptr);

}  // namespace mixdesk
