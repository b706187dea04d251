// The seating rules and their problems in words: the rules as Japanese sentences (what
// `mixdesk rules` prints and the seat change names), the problems in English through
// the message catalogue for the commands and in Japanese for the seat change's screen.
// Every text here is UTF-8.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "rules/rule_problem.h"
#include "rules/seat_rules.h"

namespace mixdesk {

// The full name of an attendance number (UTF-8), or empty when it has none.
using NameOf = std::function<std::string(long long student)>;

// One sentence, in Japanese, saying what the rule asks: "12番（山田太郎）は、前から1番目・
// 左から4列目の席に座ります。" With names empty, students are given by number only.
// last: the date of the last seat change, for "move".
std::string ruleSentence(const SeatRule& rule, const NameOf& names = {},
                         const std::string& lastDate = {});

// The problem for the commands, in English through tr(): "unknown key 'colour'".
std::string problemMessage(const RuleProblem& problem);
// The problem for the seat change's screen, in Japanese, line first: "3行目：…".
std::string problemSentence(const RuleProblem& problem);

}  // namespace mixdesk
