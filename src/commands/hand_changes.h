// The changes a teacher makes after a draw: two students' seats swapped, one student
// moved to a free open seat, or a whole seat change cancelled. Each is judged against
// the journal (and, for moves, the rules in force) and, when allowed, written as one
// journal line of its own kind with, for moves, the report of the changed seating
// appended to the report file with its own date and time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "journal/journal_book.h"
#include "journal/journal_record.h"
#include "journal/seat_change_lookup.h"

namespace mixdesk {

struct HandChangeRequest {
  enum class Kind { Swap, Move, Void };
  Kind kind = Kind::Swap;
  std::optional<long> seatChange;  // --of N / void N; none: the last in force
  int student = 0;                 // A
  int other = 0;                   // Swap: B
  int row = 0, column = 0;         // Move: from the front and from the students' left, 1..
  std::string reason;              // UTF-8
  bool force = false;              // Swap, Move: make it although it breaks rules in force
};

// What a request comes to: the line to append and the seating after it, or the
// message (UTF-8, for the user) that says why it is refused.
struct HandChangePlan {
  std::string refusal;  // empty when allowed
  JournalAmendment amendment;
  JournalRecord after;  // Swap, Move: the seat change's record with every hand change
  // The rules broken (their sentences), made all the same with --force.
  std::vector<std::string> brokenRules;
  int seatChangeNumber = 0;
};

// Judges the request against the seat change it names (request.seatChange, or -1), looked
// up in the journal with the one before it, in the current directory's class folder (the
// rules file read from it); date and time are the change's own.
HandChangePlan planHandChange(const HandChangeRequest& request, SeatChangeLookup& lookup,
                              const std::string& date, const std::string& time);

// Writes an allowed plan: for moves the report of plan.after appended to the report file,
// then the journal line; throws what the file operations throw (FatalError).
void writeHandChange(const HandChangePlan& plan);

// A seat as people say it: "row 2, column 4" (translated).
std::string seatWords(int seat);

}  // namespace mixdesk
