// One seat change as the journal "ZASEKI.JSONL" keeps it: the inputs of the draw (the
// layout, the class, the counter, the front answers) and its result (every student's
// seat and the 56 labels), one JSON object per line. Names are held as the Shift-JIS
// bytes the program uses; the file holds them both as UTF-8 text and as hex bytes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal_amendments.h"
#include "layout/seat_geometry.h"
#include "services/class_folder.h"

namespace mixdesk {

inline constexpr int kJournalFormatVersion = 1;

// Row and column "as the students see the room" are those of the report's student chart
// ("生徒用"): the students face the teacher's desk, row 1 is the row nearest the desk and
// column 1 the seat at their left, which is the left of the board on the screen.
struct JournalStudent {
  int number = 0;           // attendance number, 1..60
  std::string fullName;     // Shift-JIS bytes, as read from the roster file
  std::string displayName;  // Shift-JIS bytes
  int seat = -1;            // seat index 0..55 (seat row * 7 + seat column)
  int row = 0;              // seat row from the front, 1..8, as the students see the room
  int column = 0;           // seat column from the left, 1..7, as the students see the room
  bool front = false;       // the seat came from the front-seat lottery
  // From the class's details and the groups rule; each kept in the file only when set.
  bool vacant = false;    // a vacant number: no seat
  std::string sex{};      // "男", "女" (UTF-8) or empty
  std::string reading{};  // UTF-8, empty when none
  int group = 0;          // the group (班) of the seat, from 1; 0 without groups
  bool operator==(const JournalStudent&) const = default;
};

struct JournalRecord {
  int version = kJournalFormatVersion;
  std::string date;     // "YYYY-MM-DD", as in the report
  std::string time;     // "HH:MM:SS", as in the report
  int counter = 0;      // the run counter the draw used
  int nextCounter = 0;  // the counter written to the layout file after it
  // The two counters exactly as the program held them (the seat change and the reader
  // set them): a layout file edited by hand may hold any number, 2.5 or 1E+30, which the
  // draw uses as it is. counter and nextCounter are these as whole numbers, 0 when they
  // are none; the file holds the whole number when there is one.
  float counterValue = 0;
  float nextCounterValue = 0;
  std::vector<int> closedSeats;  // seat indexes, ascending
  int frontCount = 0;
  // The front requesters in the order they were accepted, one list per attempt; every
  // list but the last is an attempt that was given up (999), the last one is seated.
  std::vector<std::vector<int>> frontAttempts;
  // The count typed at the count question of each attempt, beside frontAttempts (a
  // given-up attempt may have seated fewer than its count); the last is frontCount.
  std::vector<int> frontAttemptCounts;
  std::vector<JournalStudent> students;        // by attendance number, 1..studentCount
  std::array<std::string, kSeatCount> labels;  // seatLabel(0..55), Shift-JIS bytes
  // Seating rules in force (the rules file as JSON text; empty without rules) and the
  // number of whole general draws made until one kept them (1 without rules).
  std::string rules;
  int wholeDraws = 1;
  // The draw made under the rules and its seed (16 hex digits): "uniform-1" for the
  // uniform draw, "uniform-2" for one that drew a boy/girl pattern's phases, "uniform-3"
  // for one that drew a pattern as a labelling of the seats; both empty
  // for seat changes without rules and for the redraws of the general lottery, which
  // seat changes under rules made before the uniform draw.
  std::string draw;
  std::string drawSeed;
  bool operator==(const JournalRecord&) const = default;
};

// One line of the journal as read: a seat change's record, a hand change or a
// cancellation (a line with a "kind"), or why the line is none of them.
struct JournalLine {
  int lineNumber = 0;  // the line of the file, from 1
  // The seat change's number, from 1: lines of other kinds are not counted, so seat
  // change N is the Nth line without a "kind" (a damaged line counts); 0 for the others.
  int number = 0;
  std::optional<JournalRecord> record;
  std::optional<JournalAmendment> amendment;
  // The line's "kind" when it has one; a kind this program does not know is skipped
  // with a note (error says so and unknownKind is set).
  std::string kind;
  bool unknownKind = false;
  std::string error;  // empty when record or amendment holds a value
  // The students (by number) whose "fullName" or "displayName" text, and the seats whose
  // "labels" text, is missing or not the conversion of the Shift-JIS hex beside it. The
  // program always writes both forms alike: these are empty but for an edited line.
  // They tell of the line's text, not of the seat change: the record is what its bytes say.
  std::vector<int> studentsWithOtherText{};
  std::vector<int> seatsWithOtherLabel{};
};

}  // namespace mixdesk
