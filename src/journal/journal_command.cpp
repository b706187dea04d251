/*
 * Loads the journal and picks a seat change for a command, printing the reason when either fails
 * and returning an empty result, so that the caller only has to stop. A command loads the lines,
 * builds a JournalBook over them and passes it to chooseSeatChange. The entry returned points into
 * the book, so both book and lines must outlive its use.
 */
#include "journal/journal_command.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "cli/command.h"
#include "cli/i18n.h"
#include "journal/journal.h"

namespace mixdesk {
namespace {

// Both values go in as long, so a format must use %ld. One with a single conversion ignores b.
// Text past 511 bytes is cut, which is why callers append error texts afterwards.
std::string formatted(const char* format, long a, long b = 0) {
  char text[512];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

// The number is taken as text, so that an omitted N stays empty and chooseSeatChange can tell it
// from a typed one.
void addSeatChangeNumber(CLI::App& command, std::string& number, const char* help) {
  command.add_option("N", number, help)->type_name("");
}

std::optional<std::vector<JournalLine>> loadJournal(const std::string& command) {
  try {
    // Damaged lines do not throw; they come back with their error set.
    return readJournal(kJournalFileName);
  } catch (const std::system_error& error) {
    if (error.code() == std::errc::no_such_file_or_directory) {
      printCommandError(command, std::string(tr("there is no journal ZASEKI.JSONL in this folder "
                                                "(every seat change writes one line to it)")));
    } else {
      printCommandError(command,
                        std::string(tr("cannot read ZASEKI.JSONL: ")) + error.code().message());
    }
    return std::nullopt;
  }
}

void reportDamagedLine(const std::string& command, const JournalLine& line) {
  printCommandError(command,
                    formatted(tr("ZASEKI.JSONL line %ld: "), line.lineNumber) + line.error);
}

void reportJournalNotes(const std::string& command, const JournalBook& book) {
  for (const JournalNote& note : book.notes()) {
    printCommandError(command,
                      formatted(tr("ZASEKI.JSONL line %ld: "), note.line->lineNumber) + note.text);
  }
}

const SeatChangeEntry* chooseSeatChange(const std::string& command, const JournalBook& book,
                                        const std::string& number, bool cancelledToo) {
  long n = -1;
  if (!number.empty()) {
    const char* end = number.data() + number.size();
    const auto [at, error] = std::from_chars(number.data(), end, n);
    // The whole text must be a number: "2x" stops at the x and is refused, as is a value too big
    // for long.
    if (error != std::errc() || at != end) {
      printCommandError(command, std::string(tr("not a seat change number: ")) + number +
                                     tr(" (1 is the first seat change, -1 the last)"));
      return nullptr;
    }
  }
  // Tested before the lookup, so that a count of 0 in force below can only mean that all are
  // cancelled.
  if (book.seatChanges().empty()) {
    printCommandError(command, tr("the journal ZASEKI.JSONL holds no seat change yet"));
    return nullptr;
  }
  const SeatChangeEntry* entry = book.find(n);
  if (entry == nullptr) {
    if (n < 0 && book.inForceCount() == 0) {
      printCommandError(command, tr("every seat change of the journal is cancelled"));
    } else if (n < 0) {
      printCommandError(
          command, formatted(tr("there is no seat change %ld: the journal holds %ld in force"), n,
                             static_cast<long>(book.inForceCount())));
    } else {
      // N = 0 ends here too, since find gives null for it.
      printCommandError(command, formatted(tr("there is no seat change %ld: the journal holds %ld"),
                                           n, static_cast<long>(book.seatChanges().size())));
    }
    return nullptr;
  }
  // Past this test the entry has a record, which seatingAfterHandChanges relies on.
  if (!entry->line->record) {
    reportDamagedLine(command, *entry->line);
    return nullptr;
  }
  // Reached only with a positive N, because counting back skips cancelled seat changes.
  if (entry->cancelled() && !cancelledToo) {
    const JournalAmendment& cancellation = entry->cancellationOf();
    printCommandError(command, formatted(tr("seat change %ld was cancelled"), entry->number) +
                                   " (" + cancellation.date + " " + cancellation.time + ": " +
                                   cancellation.reason + ")");
    return nullptr;
  }
  return entry;
}

}  // namespace mixdesk
