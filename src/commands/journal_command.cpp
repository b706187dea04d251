/*
 * Gives the journal's commands one manner of opening, reading and choosing from the journal. A
 * std::system_error from the reading classes becomes a message under the command's name and an
 * empty result, so a caller that gets nothing need not report the reason again. Choosing a seat
 * change reads first and then rules out the reasons for having none, from the general (no journal,
 * no number) to the particular (a damaged line, a cancellation).
 */
#include "commands/journal_command.h"

#include <system_error>

#include "cli/command.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "journal/journal.h"

namespace mixdesk {

// CLI11 keeps a reference to number and fills it while parsing, so the string must outlive the
// parse. The empty type name keeps the value's type out of the help.
void addSeatChangeNumber(CLI::App& command, std::string& number, const char* help) {
  command.add_option("N", number, help)->type_name("");
}

std::string journalErrorText(const std::system_error& error) {
  if (error.code() == std::errc::no_such_file_or_directory) {
    return tr(
        "there is no journal ZASEKI.JSONL in this folder "
        "(every seat change writes one line to it)");
  }
  return std::string(tr("cannot read ZASEKI.JSONL: ")) + tr(error.code().message().c_str());
}

std::optional<JournalFile> openJournal(const std::string& command) {
  try {
    return JournalFile(kJournalFileName);
  } catch (const std::system_error& error) {
    printCommandError(command, journalErrorText(error));
    return std::nullopt;
  }
}

void reportDamagedLine(const std::string& command, const JournalLine& line) {
  printCommandError(
      command, formatMessage(tr("ZASEKI.JSONL line %ld: "), static_cast<long>(line.lineNumber)) +
                   line.error);
}

std::optional<std::vector<JournalLine>> loadJournal(const std::string& command) {
  try {
    return readJournal(kJournalFileName);
  } catch (const std::system_error& error) {
    printCommandError(command, journalErrorText(error));
    return std::nullopt;
  }
}

std::unique_ptr<SeatChangeLookup> lookUpSeatChange(const std::string& command,
                                                   const std::string& number, bool withPrevious,
                                                   bool cancelledToo) {
  const std::optional<long long> n = seatChangeNumberOf(number);
  std::unique_ptr<SeatChangeLookup> lookup;
  try {
    // The journal is read before a malformed number is refused, so a missing journal is the reason
    // given first. The 0 stands in for such a number, as it names no seat change.
    lookup = std::make_unique<SeatChangeLookup>(kJournalFileName, n.value_or(0), withPrevious);
  } catch (const std::system_error& error) {
    printCommandError(command, journalErrorText(error));
    return nullptr;
  }
  if (!n) {
    printCommandError(command, std::string(tr("not a seat change number: ")) + number +
                                   tr(" (1 is the first seat change, -1 the last)"));
    return nullptr;
  }
  const long count = lookup->seatChangeCount();
  if (count == 0) {
    printCommandError(command, tr("the journal ZASEKI.JSONL holds no seat change yet"));
    return nullptr;
  }
  const SeatChangeEntry* entry = lookup->entry();
  if (entry == nullptr) {
    const std::string typed = number.empty() ? "-1" : number;
    try {
      // Negative numbers count over the seat changes in force, so they need that count in the
      // message. With 4 seat changes, one of them cancelled, -4 is told of 3 in force, while 5 is
      // told of 4.
      if (*n < 0 && lookup->inForceCount() == 0) {
        printCommandError(command, tr("every seat change of the journal is cancelled"));
        return nullptr;
      }
      if (*n < 0 && lookup->inForceCount() < count) {
        printCommandError(
            command, formatMessage(tr("there is no seat change %s: the journal holds %ld in force"),
                                   typed.c_str(), static_cast<long>(lookup->inForceCount())));
        return nullptr;
      }
    } catch (const std::system_error& error) {
      printCommandError(command, journalErrorText(error));
      return nullptr;
    }
    printCommandError(command,
                      formatMessage(tr("there is no seat change %s: the journal holds %ld"),
                                    typed.c_str(), count));
    return nullptr;
  }
  // A damaged line keeps its number, so it can be chosen but has no record to give.
  if (!entry->line->record) {
    reportDamagedLine(command, *entry->line);
    return nullptr;
  }
  if (entry->cancelled() && !cancelledToo) {
    const JournalAmendment& cancellation = entry->cancellationOf();
    printCommandError(
        command,
        formatMessage(tr("seat change %ld was cancelled"), static_cast<long>(entry->number)) +
            " (" + cancellation.date + " " + cancellation.time + ": " + cancellation.reason + ")");
    return nullptr;
  }
  return lookup;
}

}  // namespace mixdesk
