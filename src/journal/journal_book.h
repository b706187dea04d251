// The journal read as its seat changes: each seat-change line with the hand changes and
// the cancellation that name it, the seating after its hand changes, and the choice of a
// seat change by number (1 the first, -1 the last still in force).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal_record.h"

namespace mixdesk {

struct SeatChangeEntry {
  int number = 0;                               // from 1
  const JournalLine* line = nullptr;            // its line: a record, or damaged
  std::vector<const JournalLine*> handChanges;  // "moves" lines naming it, in order
  const JournalLine* cancellation = nullptr;    // the first "void" line naming it
  bool cancelled() const { return cancellation != nullptr; }
  const JournalAmendment& cancellationOf() const { return *cancellation->amendment; }
};

// A line the book cannot place: a damaged line of another kind, an unknown kind, or a
// hand change or cancellation of a seat change the journal does not hold (or whose date
// and time are not that seat change's); each is reported, never fatal.
struct JournalNote {
  const JournalLine* line = nullptr;
  std::string text;
};

class JournalBook {
 public:
  // The lines stay the caller's and must outlive the book.
  explicit JournalBook(const std::vector<JournalLine>& lines);

  const std::vector<SeatChangeEntry>& seatChanges() const { return entries_; }
  const std::vector<JournalNote>& notes() const { return notes_; }
  // Seat change n: n >= 1 counts every seat change, n < 0 counts back over those still
  // in force (-1 the last not cancelled); null when there is none.
  const SeatChangeEntry* find(long n) const;
  // The last seat change in force as the journal stood just before `line` (a line
  // number; 0 for the whole journal): not cancelled by a line before it. Null for none.
  const SeatChangeEntry* lastInForceBefore(int line) const;
  std::size_t inForceCount() const;

 private:
  std::vector<SeatChangeEntry> entries_;
  std::vector<JournalNote> notes_;
};

// Who moved in a seating: by attendance number 0..60, true for a student moved by hand.
using MovedByHand = std::array<bool, 61>;

// The record of the entry's seat change with its hand changes applied (those on lines
// before `beforeLine` only, when it is given): each moved student's seat, row and
// column (no longer a front seat), and the labels of the seats they left (the open seat's ＊) and
// took (their display name). moved, when given, is set for the students moved.
JournalRecord seatingAfterHandChanges(const SeatChangeEntry& entry, MovedByHand* moved = nullptr,
                                      int beforeLine = 0);

}  // namespace mixdesk
