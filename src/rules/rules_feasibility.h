// What can be seen of a rule set without drawing: whether any seating keeps it. Each
// student's seats are cut down by the fixed seats, the front and back rows and "move",
// then by the rules between students (a seat is left only when every partner of a near
// or apart rule still has a seat that keeps the rule with it); students kept near
// through a chain of near rules are within the sum of their distances, which an apart
// rule between them cannot exceed; students kept pairwise apart must fit, as a packing
// on the room's grid, into the seats they may take; students kept near must fit into one
// square of the room. Every problem found means that no seating keeps the rules; finding
// none does not promise that one does.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rules/rule_problem.h"
#include "rules/rules_check.h"
#include "rules/seat_rules.h"

namespace mixdesk {

// The problems that make the rules impossible in this class (for rules without the
// problems of the check itself).
std::vector<RuleProblem> impossibleRules(const SeatRules& rules, const RulesClass& folder);

// Seatings drawn at most, and kept at least, by the estimate of how tight the rules are.
inline constexpr long long kTightnessDraws = 4000000;
inline constexpr long long kTightnessKept = 64;

// How tight rules that passed the check are, from a quick sample: uniform seatings drawn
// as a seat change draws them (see uniform_seating.h) until kTightnessKept kept the rules
// or kTightnessDraws were drawn. A TooTight problem when fewer than one drawn seating in
// 10^6 kept them: a seat change then may find none within its whole draws.
std::optional<RuleProblem> tooTight(const SeatRules& rules, const RulesClass& folder);

// The most students of the seats that can sit pairwise more than distance seats apart,
// as far as it can be told: the exact number when the search ends within its bound,
// else an upper bound.
int mostApart(std::uint64_t seats, int distance);

}  // namespace mixdesk
