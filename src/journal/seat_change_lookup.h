// One seat change of the journal, with the hand changes and the cancellation that name
// it, found without reading the journal into memory: the journal is read from its end,
// only the lines' starts are looked at to tell their kinds, and a seat change line is
// parsed only when it is the one asked for, the one before it, or one that a hand change
// or a cancellation read on the way names. What it gives is what JournalBook gives for
// the same journal: JournalBook::find(n) and lastInForceBefore(its line).
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "journal/journal_book.h"
#include "journal/journal_reader.h"
#include "journal/journal_record.h"

namespace mixdesk {

class SeatChangeLookup {
 public:
  // Seat change n of the journal at path: n >= 1 counts every seat change, n < 0 counts
  // back over those in force (-1 the last not cancelled), 0 is none. withPrevious also
  // finds the seat change in force just before its line (its cancellation and hand
  // changes counted only when they stand before that line). Throws std::system_error
  // as JournalFile does.
  SeatChangeLookup(const std::string& path, long long n, bool withPrevious);
  SeatChangeLookup(const SeatChangeLookup&) = delete;
  SeatChangeLookup& operator=(const SeatChangeLookup&) = delete;

  // The seat change asked for; null when there is none.
  const SeatChangeEntry* entry() const { return entry_ ? &*entry_ : nullptr; }
  // The seat change in force before it (JournalBook::lastInForceBefore(its line)); null
  // when there is none or it was not asked for.
  const SeatChangeEntry* previous() const { return previous_ ? &*previous_ : nullptr; }
  // The journal's seat changes, and those of them in force (the second read again
  // from the journal when the search did not reach its start).
  int seatChangeCount() const { return seatChanges_; }
  int inForceCount();

 private:
  // Reads back from the end until `wanted` accepts an entry (or the start is reached).
  struct Walk;
  std::string path_;
  int seatChanges_ = 0;
  std::optional<int> inForce_;
  // The lines the entries point to.
  std::deque<JournalLine> lines_;
  std::optional<SeatChangeEntry> entry_;
  std::optional<SeatChangeEntry> previous_;
};

}  // namespace mixdesk
