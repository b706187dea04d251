/*
 * Sorts a journal's lines into seat changes and notes, looks seat changes up, and rebuilds a
 * seating with its hand changes. The constructor does the sorting in one pass, so an amendment can
 * attach only to a seat change placed before it. The entries hold pointers into the caller's
 * lines; seatingAfterHandChanges replays their moves on a copy of the record.
 */
#include "journal/journal_book.h"

#include "cli/i18n.h"
#include "cli/message_format.h"

namespace mixdesk {
namespace {

constexpr int kSeats = 56;
constexpr int kColumns = 7;
// The label of an open seat nobody got, in Shift-JIS: two blanks, ＊, two blanks.
constexpr const char* kOpenSeatLabel = "  \x81\x96  ";

}  // namespace

JournalBook::JournalBook(const std::vector<JournalLine>& lines) {
  for (const JournalLine& line : lines) {
    // An empty kind marks a seat change. A damaged one gets an entry too, so that later ones keep
    // their place in the numbering.
    if (line.kind.empty()) {
      SeatChangeEntry entry;
      entry.number = line.number != 0 ? line.number : static_cast<int>(entries_.size()) + 1;
      entry.line = &line;
      entries_.push_back(std::move(entry));
      continue;
    }
    if (!line.amendment) {
      notes_.push_back({&line, line.error});
      continue;
    }
    const JournalAmendment& amendment = *line.amendment;
    // Seat change 1 sits at index 0. A number of 0 wraps to a huge index here, so the range test
    // must come before entries_ is used.
    const auto index = static_cast<std::size_t>(amendment.seatChange - 1);
    if (amendment.seatChange < 1 || index >= entries_.size()) {
      notes_.push_back(
          {&line, formatMessage(tr("it names seat change %d, which no line before it is"),
                                amendment.seatChange)});
      continue;
    }
    SeatChangeEntry& entry = entries_[index];
    if (!entry.line->record || entry.line->record->date != amendment.seatChangeDate ||
        entry.line->record->time != amendment.seatChangeTime) {
      notes_.push_back({&line, formatMessage(tr("it names seat change %d of %s %s, which is not "
                                                "the seat change of that number"),
                                             amendment.seatChange, amendment.seatChangeDate.c_str(),
                                             amendment.seatChangeTime.c_str())});
      continue;
    }
    if (amendment.kind == JournalAmendment::Kind::Void) {
      // A second void line is dropped without a note; the date and reason of the first one stand.
      if (entry.cancellation == nullptr) entry.cancellation = &line;
    } else {
      entry.handChanges.push_back(&line);
    }
  }
}

const SeatChangeEntry* JournalBook::find(long n) const {
  if (n >= 1) {
    return n <= static_cast<long>(entries_.size()) ? &entries_[static_cast<std::size_t>(n - 1)]
                                                   : nullptr;
  }
  if (n == 0) return nullptr;
  // With four entries, the last cancelled, n = -2 skips entry 4, becomes -1 at entry 3 and 0 at
  // entry 2, which is returned.
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (entry->cancelled()) continue;
    if (++n == 0) return &*entry;
  }
  return nullptr;
}

const SeatChangeEntry* JournalBook::lastInForceBefore(int line) const {
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (line > 0 && entry->line->lineNumber >= line) continue;
    if (entry->cancelled() && (line == 0 || entry->cancellation->lineNumber < line)) continue;
    return &*entry;
  }
  return nullptr;
}

std::size_t JournalBook::inForceCount() const {
  std::size_t count = 0;
  for (const SeatChangeEntry& entry : entries_) count += entry.cancelled() ? 0 : 1;
  return count;
}

JournalRecord seatingAfterHandChanges(const SeatChangeEntry& entry, MovedByHand* moved,
                                      int beforeLine) {
  // The entry must have a record: a damaged seat change has to be turned away before the call.
  JournalRecord record = *entry.line->record;
  if (moved != nullptr) moved->fill(false);
  for (const JournalLine* line : entry.handChanges) {
    // Hand changes are kept in the order of the lines, so the first one too late ends the replay.
    if (beforeLine > 0 && line->lineNumber >= beforeLine) break;
    const JournalAmendment& change = *line->amendment;
    // Every student leaves the seat first, so that a swap finds both seats free.
    for (const HandMove& move : change.moves) {
      for (JournalStudent& student : record.students) {
        if (student.number != move.number) continue;
        if (student.seat >= 0 && student.seat < kSeats)
          record.labels[student.seat] = kOpenSeatLabel;
      }
    }
    for (const HandMove& move : change.moves) {
      for (JournalStudent& student : record.students) {
        if (student.number != move.number || move.to < 0 || move.to >= kSeats) continue;
        student.seat = move.to;
        // Seat 17 gives row 17 / 7 + 1 = 3 and column 17 % 7 + 1 = 4.
        student.row = move.to / kColumns + 1;
        student.column = move.to % kColumns + 1;
        // The seat is no longer the one a lottery gave.
        student.front = false;
        record.labels[move.to] = student.displayName;
        // A number outside 0 to 60 has no place in the array: that student is moved but not
        // flagged.
        if (moved != nullptr && move.number >= 0 && move.number <= 60) (*moved)[move.number] = true;
      }
    }
  }
  return record;
}

}  // namespace mixdesk
