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

#include "services/class_folder.h"

namespace mixdesk {

// Seats as the rules count them: 56 seat indexes, 7 columns by 8 rows, row 0 nearest the
// teacher's desk; attendance numbers 1..60.
inline constexpr int kRuleSeats = 56;
inline constexpr int kRuleColumns = 7;
inline constexpr int kRuleRows = 8;
inline constexpr int kRuleMaxStudents = 60;
// The most rules a rules file may hold, and its largest size: far more than a class
// needs, little enough that every draw and every check stays quick.
inline constexpr int kMaxSeatRules = 100;
inline constexpr std::int64_t kMaxRulesFileBytes = 64 * 1024;

enum class RuleKind { Assigned, Front, Back, Apart, Near, Move };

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

// A seating judged against the rules: seats by attendance number, -1 for a student not
// seated yet (a rule is judged only on the students already seated).
using Seating = std::array<int, kRuleMaxStudents + 1>;

// Judges seatings quickly against rules that have passed the check.
class RuleJudge {
 public:
  RuleJudge(const SeatRules& rules, const RuleRoom& room, std::optional<LastSeating> last);
  // The index (in rules) of every rule the seating breaks, in order.
  std::vector<int> brokenRules(const Seating& seating) const;
  bool keepsAll(const Seating& seating) const;
  // True when the rule keeps the seating (students not seated yet count as keeping it).
  bool keeps(int rule, const Seating& seating) const;
  int ruleCount() const { return static_cast<int>(rules_.size()); }

 private:
  std::vector<SeatRule> rules_;
  std::vector<std::array<bool, kRuleSeats>> allowed_;  // Front, Back: the seats allowed
  std::optional<LastSeating> last_;
  // Move with neighbours: the pairs of students who sat side by side last time.
  std::vector<std::pair<int, int>> lastNeighbours_;
};

}  // namespace mixdesk
