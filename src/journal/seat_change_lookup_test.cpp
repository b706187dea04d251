// The seat change found from the journal's end is the one the whole journal's book
// finds, with the same hand changes, cancellation and seat change before it, on a table
// of journals with damaged lines, lines of unknown kinds, cancellations, hand changes
// standing anywhere and a last line without its line end.
//
// Known answers: each lookup is compared with the whole journal's book over the same table
// (tests/support/journal_cases.h).
#include "journal/seat_change_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_amendments.h"
#include "journal/journal_book.h"
#include "journal/journal_reader.h"
#include "support/journal_cases.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using namespace testing::journal_cases;

// What an entry is, written out so that two can be compared and a difference read: with
// the hand changes and cancellation that stand before the line `before` only, when given.
std::string described(const SeatChangeEntry* entry, int before = 0) {
  if (entry == nullptr) return "none";
  std::string text =
      "No." + std::to_string(entry->number) + " line " + std::to_string(entry->line->lineNumber) +
      " " + (entry->line->record ? entry->line->record->date : "damaged: " + entry->line->error);
  for (const JournalLine* change : entry->handChanges) {
    if (before > 0 && change->lineNumber >= before) continue;
    text += " moves@" + std::to_string(change->lineNumber) + ":" + change->amendment->time;
  }
  if (entry->cancelled() && (before == 0 || entry->cancellation->lineNumber < before))
    text += " void@" + std::to_string(entry->cancellation->lineNumber);
  return text;
}

// The previous seat change's seating as the book's readers take it (before the line).
std::string seatingBefore(const SeatChangeEntry* previous, int line) {
  if (previous == nullptr || !previous->line->record) return "-";
  const JournalRecord seating = seatingAfterHandChanges(*previous, nullptr, line);
  std::string text;
  for (const JournalStudent& student : seating.students) text += std::to_string(student.seat) + " ";
  return text;
}

TEST(SeatChangeLookup, FindsWhatTheWholeJournalsBookFinds) {
  testing::WorkDirectory directory;
  for (const Journal& journal : journals()) {
    testing::writeBytes(kJournalFileName, journal.text);
    const std::vector<JournalLine> all = readJournal(kJournalFileName);
    const JournalBook book(all);
    const long count = static_cast<long>(book.seatChanges().size());
    for (long n = -count - 1; n <= count + 1; ++n) {
      SCOPED_TRACE(std::string(journal.name) + ", seat change " + std::to_string(n));
      SeatChangeLookup lookup(kJournalFileName, n, true);
      const SeatChangeEntry* expected = book.find(n);
      EXPECT_EQ(described(lookup.entry()), described(expected));
      EXPECT_EQ(lookup.seatChangeCount(), count);
      EXPECT_EQ(lookup.inForceCount(), static_cast<int>(book.inForceCount()));
      if (expected == nullptr) continue;
      const int line = expected->line->lineNumber;
      EXPECT_EQ(described(lookup.previous()), described(book.lastInForceBefore(line), line));
      EXPECT_EQ(seatingBefore(lookup.previous(), line),
                seatingBefore(book.lastInForceBefore(line), line));
      if (expected->line->record) {
        EXPECT_EQ(seatingAfterHandChanges(*lookup.entry()), seatingAfterHandChanges(*expected));
      }
      // Without the one before, the same seat change.
      SeatChangeLookup alone(kJournalFileName, n, false);
      EXPECT_EQ(described(alone.entry()), described(expected));
      EXPECT_EQ(alone.previous(), nullptr);
    }
  }
}

TEST(SeatChangeLookup, AMissingJournalIsTheFilesError) {
  testing::WorkDirectory directory;
  try {
    SeatChangeLookup lookup(kJournalFileName, -1, false);
    FAIL() << "no error";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
  }
}

}  // namespace
}  // namespace mixdesk
