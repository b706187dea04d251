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
#include "seatchange/report_format.h"
#include "services/class_folder.h"

namespace mixdesk {

Command addVerifyCommand(CLI::App& app);

struct Verification {
  // Every way the replay differs from the record or the report, one line each (UTF-8);
  // empty when the seat change was reproduced.
  std::vector<std::string> differences;
  // The report of the same date and time was found in the report file and compared.
  bool reportCompared = false;
  // Why no roster file could be made that reads back into the recorded names (UTF-8); the
  // seat change was then not replayed, and nothing is said of whether it differs.
  std::string cannotRebuild{};
  // Why the replay's files could not be written in its temporary folder (a full disk, an
  // error of the device; UTF-8): nothing is said then of whether the seat change differs.
  std::string folderFailed{};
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

// The reports of the record's date and time in the report file's bytes, or read from
// the file a piece at a time (memory: one piece and a report, whatever the file's size).
std::vector<ReportOfTheMoment> reportsOfTheMoment(std::string_view file,
                                                  const JournalRecord& record);
std::vector<ReportOfTheMoment> reportsOfTheMoment(InputFile& file, const JournalRecord& record);
// As above with the reports of the record's moment (nothing: there is no report file).
Verification verifySeatChange(const JournalRecord& record,
                              const std::optional<std::vector<ReportOfTheMoment>>& reports,
                              const JournalRecord* previous = nullptr);

}  // namespace mixdesk
