// The rules file "MIXDESK.RULES" (TOML, UTF-8) read into seating rules, with every
// problem of its form found on the way; and the rules as the journal keeps them (JSON)
// and written back as a rules file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rule_problem.h"
#include "rules/seat_rules.h"

namespace mixdesk {

struct RulesFile {
  SeatRules rules;                    // the rules read, even when some have problems
  std::vector<RuleProblem> problems;  // sorted by line
};

// Reads rules from the text of a rules file.
RulesFile parseRules(std::string_view text);

// Reads the rules file of the current directory; nothing when there is none.
std::optional<RulesFile> readRulesFile();

// The rules as one line of JSON: {"fixed":[{"student":12,"row":1,"column":4}],...}, the
// keys of the file, the rules of each kind in the order of the file.
std::string rulesToJson(const SeatRules& rules);
// The rules from rulesToJson's text; nothing (and why in error) when it is not that.
std::optional<SeatRules> rulesFromJson(std::string_view json, std::string& error);
// The text of a rules file that reads back as these rules.
std::string rulesToToml(const SeatRules& rules);

}  // namespace mixdesk
