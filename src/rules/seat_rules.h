// The seating rules a teacher sets for the draws in "MIXDESK.RULES": a student given a
// seat, students kept to the front or back rows, students kept apart or near, and
// nobody keeping last time's seat or neighbours. This module holds the rules and judges
// a seating against them; reading the file and checking it against the class are apart.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/seat_geometry.h"
#include "roster/student_sex.h"
#include "services/class_folder.h"

namespace mixdesk {

// Seats as the rules count them: 56 seat indexes, 7 columns by 8 rows, row 0 nearest the
// teacher's desk; attendance numbers 1..60.
inline constexpr int kRuleSeats = kSeatCount;
inline constexpr int kRuleColumns = kSeatColumns;
inline constexpr int kRuleRows = kSeatRows;
inline constexpr int kRuleMaxStudents = 60;
// The most rules a rules file may hold, and its largest size: far more than a class
// needs, little enough that every draw and every check stays quick.
inline constexpr int kMaxSeatRules = 100;
inline constexpr std::int64_t kMaxRulesFileBytes = 64 * 1024;

// Pattern: [seating] boys_and_girls; Groups: [groups]; Spread: [[spread]].
enum class RuleKind { Assigned, Front, Back, Apart, Near, Move, Pattern, Groups, Spread };

// How boys and girls sit ([seating] boys_and_girls). Students without a sex recorded, and
// empty seats, fit anywhere.
enum class BoysAndGirls {
  Alternate,     // "alternate": side by side in a row, never two boys or two girls
  Checkerboard,  // "checkerboard": neither side by side nor in front or behind
  Pairs,         // "pairs": each desk pair a boy and a girl (see deskPartner)
  Columns,       // "columns": every column one sex, boys' and girls' columns alternating
};

// One rule as the file gives it; every number as written (checked apart).
struct SeatRule {
  RuleKind kind = RuleKind::Assigned;
  int line = 0;                     // the line of the rule's table in the file, from 1
  std::vector<long long> students;  // attendance numbers; Assigned: exactly one
  std::vector<int> studentLines;    // the line of each of them
  long long row = 0;                // Assigned: seat row from the front, 1..8
  long long column = 0;             // Assigned: seat column from the left as the students see it
  int seatLine = 0;                 // Assigned: the line of its row
  long long rows = 0;               // Front, Back: how many seat rows
  long long distance = 0;           // Apart, Near: in seats
  bool neighbours = false;          // Move: side-by-side neighbours are not kept either
  BoysAndGirls pattern = BoysAndGirls::Alternate;  // Pattern
  long long groupRows = 0;                         // Groups: seat rows of each group
  long long groupColumns = 0;                      // Groups: seat columns of each group
  bool mixed = false;                              // Groups: every group has boys and girls
  // Spread: students holds those who sit each in a different group.
};

struct SeatRules {
  std::vector<SeatRule> rules;  // in the order of the file
  bool empty() const { return rules.empty(); }
};

// The seat index of an assigned seat's row and column (both from 1), or -1 outside the grid.
int ruleSeatIndex(long long row, long long column);
// The larger of the row and the column distance between two seat indexes.
int seatDistance(int a, int b);
// True when two seat indexes are side by side: the same row, neighbouring columns.
bool sideBySide(int a, int b);

// The seats of the last seat change, by attendance number (-1: the student has none,
// for instance a student new to the class).
struct LastSeating {
  std::array<int, kRuleMaxStudents + 1> seatOf{};
  std::string date;  // of the last seat change, "YYYY-MM-DD"
  LastSeating() { seatOf.fill(-1); }
};

// The room the rules are judged in: which seats are open.
struct RuleRoom {
  std::array<bool, kRuleSeats> open{};
  // The seat rows that hold an open seat, front first: "the last r rows" are the last r
  // of these.
  std::vector<int> usedRows() const;
};

// The desk pairs of the room: the columns holding an open seat, taken two by two from
// the left as the students see the room; an odd one left over at the right is a column of
// single desks. A 7-column room's seventh column is a single desk (unless closed, when
// the room has six columns, three pairs). The seat at the same desk as seat, or -1 (a
// single desk, a closed seat, or a partner seat that is closed).
int deskPartner(const RuleRoom& room, int seat);

// The groups (班) of [groups]: blocks of rows x columns seats over the rows and columns
// holding an open seat, from the front left; blocks at the right and the back may be
// smaller. Groups are numbered 1, 2, ... row of blocks by row of blocks from the front,
// left to right, counting only blocks with an open seat.
struct SeatGroups {
  std::array<int, kRuleSeats> groupOf{};  // 1-based; 0 for a closed seat
  int count = 0;
  std::vector<std::vector<int>> seats;  // seats[g - 1]: the open seats of group g, ascending
};
SeatGroups seatGroups(const RuleRoom& room, long long rows, long long columns);

// What the rules know of the students: sexes and vacant numbers, by attendance number.
struct RuleStudents {
  std::array<Sex, kRuleMaxStudents + 1> sex{};
  std::array<bool, kRuleMaxStudents + 1> vacant{};
};

// A seating judged against the rules: seats by attendance number, -1 for a student not
// seated yet (a rule is judged only on the students already seated).
using Seating = std::array<int, kRuleMaxStudents + 1>;

// Judges seatings quickly against rules that have passed the check.
class RuleJudge {
 public:
  RuleJudge(const SeatRules& rules, const RuleRoom& room, std::optional<LastSeating> last,
            const RuleStudents& students = {});
  // The index (in rules) of every rule the seating breaks, in order.
  std::vector<int> brokenRules(const Seating& seating) const;
  bool keepsAll(const Seating& seating) const;
  // True when the rule keeps the seating (students not seated yet count as keeping it).
  bool keeps(int rule, const Seating& seating) const;
  int ruleCount() const { return static_cast<int>(rules_.size()); }
  const SeatRule& rule(int index) const { return rules_[index]; }
  const std::optional<LastSeating>& last() const { return last_; }
  // The groups of the [groups] rule (count 0 without one).
  const SeatGroups& groups() const { return groups_; }

 private:
  std::vector<SeatRule> rules_;
  std::vector<std::array<bool, kRuleSeats>> allowed_;  // Front, Back: the seats allowed
  std::optional<LastSeating> last_;
  // Move with neighbours: the pairs of students who sat side by side last time.
  std::vector<std::pair<int, int>> lastNeighbours_;
  RuleStudents students_;
  RuleRoom room_;
  // Pattern (but Columns): pairs of seats that must not hold two boys or two girls.
  std::vector<std::pair<int, int>> patternPairs_;
  // Columns: each seat's place among the columns holding an open seat, from 0.
  std::array<int, kRuleSeats> columnPlace_{};
  SeatGroups groups_;
  // The students a fixed rule seats: move leaves them where that rule puts them.
  std::array<bool, kRuleMaxStudents + 1> fixed_{};
};

// The pairs of open seats a pattern keeps from holding the same sex (none for Columns).
std::vector<std::pair<int, int>> patternSeatPairs(BoysAndGirls pattern, const RuleRoom& room);
// The index in rules of the [groups] rule, or -1.
int groupsRuleIndex(const SeatRules& rules);

}  // namespace mixdesk
