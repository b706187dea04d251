// The check of the seating rules against the class folder: attendance numbers in the
// class, given seats open and given once, front and back rows that can hold their
// students, no two rules that contradict each other outright, a journal for "move".
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rules/rule_problem.h"
#include "rules/seat_rules.h"

namespace mixdesk {

// What the check knows of the class folder.
struct RulesClass {
  int studentCount = 0;
  RuleRoom room;
  // The last seat change of the journal, matched to the class; none without one.
  std::optional<LastSeating> last;
  // Sexes and vacant numbers from the class's details (none recorded without them).
  RuleStudents students;
};

// Every problem of the rules in this class, sorted by line.
std::vector<RuleProblem> checkRules(const SeatRules& rules, const RulesClass& folder);

// The seat given to each student by a seat rule (-1: none), for rules that passed.
Seating assignedSeats(const SeatRules& rules);

// The most students of one sex the pattern lets sit in the room's open seats among
// `within` (a mask over the seats: bit n for seat n); for "columns", in the columns of
// one sex taken together.
int mostOfOneSex(BoysAndGirls pattern, const RuleRoom& room, std::uint64_t within);

// The pattern's name in the rules file: "alternate", "checkerboard", "pairs", "columns".
const char* patternKey(BoysAndGirls pattern);

}  // namespace mixdesk
