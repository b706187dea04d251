// A problem found in the rules file, with its line: what the reading of the file finds
// (the TOML itself, keys and values) and what the check against the layout, the class
// and the journal finds. The texts for people are made in rules_text.h.
#pragma once

#include <string>
#include <vector>

namespace mixdesk {

enum class ProblemKind {
  Unreadable,           // the file cannot be read; text: why
  NotUtf8,              // the line holds bytes that are not UTF-8 (Shift-JIS, most likely)
  ControlCharacter,     // a control character other than tab and line ends; a: its column,
                        // text: its code point written U+XXXX
  NotAscii,             // a character not ASCII outside comments and strings ("、", "　");
                        // text: the run of such characters, fix: its half-width form
  Syntax,               // not TOML; a: the column, text: the line (a header or not)
  UnknownKey,           // key; text: the table it stands in (empty at the top)
  NotTableList,         // key: must be given as [[key]] tables
  NotTable,             // key: must be given as a [key] table
  NotWhole,             // key: must be a whole number
  NotWholeList,         // key: must be a list of whole numbers
  NotTrueFalse,         // key: must be true or false
  MissingKey,           // key
  OutOfRange,           // key, a: the value, b..c: the range
  TooFewStudents,       // key: the rule names fewer students than a, the fewest it needs
  StudentRepeated,      // a: the student named twice in one rule
  NotInClass,           // a: the attendance number, b: the class size
  SeatClosed,           // a: row, b: column
  SeatTaken,            // a: row, b: column, otherLine: the rule that gave it first
  StudentSeatedTwice,   // a: the student, otherLine: the first seat rule
  AreaTooSmall,         // key: front/back, a: rows, b: students, c: seats there
  NearTooMany,          // a: students, b: distance; more than can sit that near
  ApartAndNear,         // a, b: the students, otherLine: the other rule
  SeatBreaksRule,       // a: the student whose seat is given, otherLine: the rule broken
  FrontAndBack,         // a: the student, otherLine: the other rule
  MoveWithoutJournal,   // a note, not a problem: no seat change in the journal yet, so
                        // move is kept by any seat this time
  JournalUnreadable,    // text: why
  NotPattern,           // key: boys_and_girls is not one of the pattern names
  PatternTooMany,       // key: "boys"/"girls", a: how many, b: most the pattern seats
  NoSexes,              // the pattern or "mixed" and no sex recorded for any student
  GroupsNotMixed,       // a: groups that must hold two or more, b: boys, c: girls
  SpreadWithoutGroups,  // a [[spread]] rule and no [groups]
  SpreadTooMany,        // a: students to spread, b: groups
  StudentVacant,        // a: the attendance number, vacant in the class's details
  NoSeatLeft,           // a: the student no seat is left to
  TooFewSeats,          // a: students who may sit only in b seats
  PatternTooManyIn,     // key: "boys"/"girls", a: how many may sit only in the same b
                        // seats, c: the most of them the pattern seats there; text: pattern
  NearChainApart,       // a, b: kept within c seats by near rules; key: the apart distance
  ApartNoRoom,          // a: students to keep more than c apart, b: the most that fit
  NearNoRoom,           // a: students to keep within b seats, in no square of the room
  TooTight,             // a: seatings kept, b: seatings drawn; text: about one in how many
  TooManyRules,         // a: the rules given, b: the most a rules file may hold
};

struct RuleProblem {
  int line = 0;  // from 1; 0 for the file as a whole
  ProblemKind kind = ProblemKind::Syntax;
  std::string key;
  std::string text;
  std::string fix;  // NotAscii: what to write instead of text ("" when nothing is)
  long long a = 0, b = 0, c = 0;
  int otherLine = 0;
};

// A problem of a kind at a line with its numbers (the kinds above say what a, b, c and
// otherLine hold); key, text and fix are left empty for the caller to give.
RuleProblem problemAt(int line, ProblemKind kind, long long a = 0, long long b = 0, long long c = 0,
                      int otherLine = 0);

// Problems in the order of their lines (stable for problems on the same line).
void sortProblems(std::vector<RuleProblem>& problems);

}  // namespace mixdesk
