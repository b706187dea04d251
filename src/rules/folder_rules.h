// The rules of a class folder as a seat change and the commands take them: the rules
// file read, the last seat change of the journal matched to the class for "move", and
// every problem the reading and the check find.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rules/rule_problem.h"
#include "rules/rules_check.h"
#include "rules/rules_file.h"
#include "rules/seat_rules.h"

namespace mixdesk {

struct FolderRules {
  bool present = false;  // the folder has a rules file
  SeatRules rules;
  std::vector<RuleProblem> problems;  // sorted by line; none when the rules are in force
  std::vector<RuleProblem> notes;     // what the teacher should know, refusing nothing
  RulesClass folder;                  // the class the rules were checked against
  // True when rules are in force: a file without problems that gives at least one rule.
  bool inForce() const { return present && problems.empty() && !rules.empty(); }
};

// The class a seat change has loaded: its size, its open seats and its full names
// (Shift-JIS, by attendance number from 1).
struct LoadedClass {
  int studentCount = 0;
  std::array<bool, kRuleSeats> open{};
  std::vector<std::string> fullNames;  // fullNames[k - 1] is student k's
  RuleStudents students;               // from the class's details
};

// The seats of the last seat change in force, matched to the class by attendance number
// and full name; nothing when there is none. Sets error when they cannot be known (the
// journal cannot be read, or the last seat change in it is damaged). The rules are given
// it by those who read the journal; it is asked only when a rule moves the students.
using LastSeatingReader =
    std::function<std::optional<LastSeating>(const LoadedClass& loaded, std::string& error)>;

// The sexes and vacant numbers of the class's details file (SEITO.CSV) as they apply to
// the class loaded; none recorded without that file or when it cannot be read.
RuleStudents readRuleStudents(const LoadedClass& loaded);

// Reads and checks the rules file of the current directory against the class, the last
// seating from readLastSeating.
FolderRules loadFolderRules(const LoadedClass& loaded, const LastSeatingReader& readLastSeating);

// Checks rules read from a rules file's text (none: the folder has no rules file) as
// loadFolderRules checks the folder's own, against the class and the last seating from
// readLastSeating: a text being edited is checked before it is saved.
FolderRules checkFolderRules(const LoadedClass& loaded, std::optional<RulesFile> file,
                             const LastSeatingReader& readLastSeating);

}  // namespace mixdesk
