/*
 * Two ways of judging a rule set that passed the check. impossibleRules() keeps a mask of the
 * seats left to each student and narrows it in stages: given seats, rows and move, then counts
 * within shared seat sets, partners of near and apart rules, chains of near, and last the packing
 * on the grid. It returns at the first stage that finds problems, since the later stages work on
 * the masks the earlier ones left. tooTight() samples instead: it draws seatings until enough keep
 * the rules or the draws run out, and turns the kept fraction into a "one in N" problem.
 */
#include "rules/rules_feasibility.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "rules/uniform_seating.h"

namespace mixdesk {
namespace {

// Two seats of the 8 x 7 room are at most 7 apart, so a ball of radius 8 already covers the room.
// Larger rule distances can be cut to this value without changing a result, which keeps them
// inside the ball table.
constexpr int kMaxDistance = kRuleRows;
// Nodes the packing search visits at most before it settles for its bound.
constexpr long kSearchNodes = 400000;

// The seats within d of seat x (x itself too).
SeatMask ballOf(int x, int d) {
  SeatMask ball = 0;
  for (int seat = 0; seat < kRuleSeats; ++seat) {
    if (seatDistance(x, seat) <= d) ball |= seatBit(seat);
  }
  return ball;
}

// The blocks of (d + 1) x (d + 1) seats tiling the room from each of the (d + 1)^2
// offsets: two seats of one block are never more than d apart, so students pairwise
// more than d apart take one seat of a block at most.
struct Tilings {
  // One list of blocks per offset. Offsets start above or left of the room, so blocks at the edges
  // are clipped to the seats that exist.
  std::vector<std::vector<SeatMask>> blocks;
  explicit Tilings(int d) {
    const int side = d + 1;
    for (int rowOffset = 0; rowOffset < side; ++rowOffset) {
      for (int columnOffset = 0; columnOffset < side; ++columnOffset) {
        std::vector<SeatMask> tiling;
        for (int top = -rowOffset; top < kRuleRows; top += side) {
          for (int left = -columnOffset; left < kRuleColumns; left += side) {
            SeatMask block = 0;
            for (int row = std::max(top, 0); row < std::min(top + side, kRuleRows); ++row) {
              for (int column = std::max(left, 0); column < std::min(left + side, kRuleColumns);
                   ++column) {
                block |= seatBit(row * kRuleColumns + column);
              }
            }
            if (block != 0) tiling.push_back(block);
          }
        }
        blocks.push_back(std::move(tiling));
      }
    }
  }
  // Each tiling gives an upper bound on students pairwise more than d apart, the number of its
  // blocks that touch the seats, so the smallest count over the offsets is the best one. For d = 1
  // and the whole room, offset (0, 0) has 4 x 4 blocks of 2 x 2, so 16 students at most.
  int bound(SeatMask seats) const {
    int best = std::numeric_limits<int>::max();
    for (const std::vector<SeatMask>& tiling : blocks) {
      int used = 0;
      for (SeatMask block : tiling) used += (block & seats) != 0;
      best = std::min(best, used);
    }
    return best;
  }
};

// Depth-first search for students pairwise more than d apart. The node count runs on through the
// whole recursion, so a caller that reuses the object for another search has to set it back to 0.
struct Packing {
  int d;
  Tilings tilings;
  std::array<SeatMask, kRuleSeats> ball{};
  long nodes = 0;
  explicit Packing(int distance) : d(distance), tilings(distance) {
    for (int seat = 0; seat < kRuleSeats; ++seat) ball[seat] = ballOf(seat, d);
  }
  // 1: need students fit; 0: they do not; -1: the search ran out of nodes.
  int fits(SeatMask seats, int need) {
    // The order matters: need is at least 1 after this line, and the popcount test below then
    // rules out an empty mask before countr_zero picks a seat.
    if (need <= 0) return 1;
    if (std::popcount(seats) < need || tilings.bound(seats) < need) return 0;
    if (++nodes > kSearchNodes) return -1;
    // The lowest seat is either taken, which removes its whole ball and one student from the need,
    // or left empty for good. The two branches together cover each choice of seats once.
    const int seat = std::countr_zero(seats);
    const int with = fits(seats & ~ball[seat], need - 1);
    // Passes on -1 as well as 1: once the nodes are used up the other branch must not turn
    // "unknown" into a firm 0.
    if (with != 0) return with;
    return fits(seats & ~seatBit(seat), need);
  }
};

// The second upper limit keeps k inside the arrays indexed by attendance number, even when the
// folder reports a larger class.
bool inClass(long long k, const RulesClass& folder) {
  return k >= 1 && k <= folder.studentCount && k <= kRuleMaxStudents;
}

// A large number to two figures, with thousands marked: "1,200,000".
std::string roundedNumber(double value) {
  // Written as a negation so that NaN and infinity end here too, before the scaling loop and the
  // conversion to an integer.
  if (!(value < 1e18)) return "1,000,000,000,000,000,000";
  double scale = 1;
  while (value / scale >= 100) scale *= 10;
  // For 1,234,567 the scale ends at 100,000, the quotient 12.3 rounds to 12, and the result is
  // 1,200,000.
  const auto whole = static_cast<unsigned long long>(std::llround(value / scale) * scale);
  std::string digits = std::to_string(whole), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::optional<RuleProblem> tooTight(const SeatRules& rules, const RulesClass& folder) {
  const RuleJudge judge(rules, folder.room, folder.last, folder.students);
  const int count = std::min(folder.studentCount, kRuleMaxStudents);
  SeatingDraw draw;
  for (int seat = 0; seat < kRuleSeats; ++seat) {
    if (folder.room.open[seat]) draw.freeSeats |= seatBit(seat);
  }
  const SeatMask open = draw.freeSeats;
  draw.seated = assignedSeats(rules);
  SeatAlternative only;
  for (int k = 1; k <= kRuleMaxStudents; ++k) {
    // A seat rule for a number beyond the class must not hold a seat, so it is cleared before the
    // free seats are reduced.
    if (k > count) draw.seated[k] = -1;
    if (draw.seated[k] >= 0) draw.freeSeats &= ~seatBit(draw.seated[k]);
  }
  for (int k = 1; k <= count; ++k) {
    if (draw.seated[k] >= 0 || folder.students.vacant[k]) continue;
    draw.students.push_back(k);
    only.allowed[k] = seatsAllowedAlone(judge, k, open);
  }
  if (labelsPattern(rules)) {
    applyLabelledPattern(draw, only, rules, folder.room, folder.students);
  } else {
    applyPattern(draw, only, patternParts(rules, folder.room), folder.students);
  }
  const UniformSeating seating(draw, judge);
  // The seed is a constant, so the sample does not vary from run to run by chance.
  FairRandom random(SeedMaker().add("rules check").seed());
  long long drawn = 0, kept = 0;
  while (kept < kTightnessKept && drawn < kTightnessDraws) {
    // Each call gets just the draws still left, so the total is shared by all the seatings looked
    // for.
    const DrawResult result = seating.draw(random, kTightnessDraws - drawn);
    drawn += result.wholeDraws;
    if (result.outcome == DrawOutcome::NoSeating) break;
    if (result.outcome == DrawOutcome::Drawn) ++kept;
  }
  // One in a million, of the seatings drawn.
  if (drawn > 0 && kept * 1000000 >= drawn) return std::nullopt;
  // The pass above looks at the drawn seatings alone; the number reported is also scaled by
  // limitedShare(). With 2 kept of 4,000,000 and a share of 0.5, that is one in 4,000,000. With
  // none kept, the draws stand in as if one had been, and the floor of 1e-300 avoids a division by
  // zero.
  const double share = seating.limitedShare() * static_cast<double>(kept) /
                       static_cast<double>(drawn > 0 ? drawn : 1);
  const double oneIn =
      kept > 0 ? 1 / share : static_cast<double>(drawn) / std::max(seating.limitedShare(), 1e-300);
  RuleProblem problem = problemAt(0, ProblemKind::TooTight, kept, drawn);
  problem.text = roundedNumber(oneIn);
  return problem;
}

// Counts down from the cheap upper bound to the first number the search does not refute. An
// unfinished search (-1) counts as not refuted, so the result can be too high but never too low.
int mostApart(std::uint64_t seats, int distance) {
  Packing packing(distance);
  int most = std::min(std::popcount(seats), packing.tilings.bound(seats));
  while (most > 0) {
    packing.nodes = 0;
    if (packing.fits(seats, most) != 0) return most;
    --most;
  }
  return 0;
}

std::vector<RuleProblem> impossibleRules(const SeatRules& rules, const RulesClass& folder) {
  std::vector<RuleProblem> problems;
  const RuleJudge judge(rules, folder.room, folder.last);
  const int count = std::min(folder.studentCount, kRuleMaxStudents);
  SeatMask open = 0;
  for (int seat = 0; seat < kRuleSeats; ++seat) {
    if (folder.room.open[seat]) open |= seatBit(seat);
  }
  const Seating given = assignedSeats(rules);
  SeatMask givenSeats = 0;
  for (int k = 1; k <= count; ++k) {
    if (given[k] >= 0) givenSeats |= seatBit(given[k]);
  }
  // Move takes seats away only when there is a last seating; without one, folder.last must not be
  // read.
  bool moves = false;
  int moveLine = 0;
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind == RuleKind::Move && folder.last) moves = true, moveLine = rule.line;
  }
  // The line of the first rule that limits a student's seats alone.
  std::array<int, kRuleMaxStudents + 1> limitLine{};
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind != RuleKind::Front && rule.kind != RuleKind::Back) continue;
    for (long long k : rule.students) {
      if (inClass(k, folder) && limitLine[k] == 0) limitLine[k] = rule.line;
    }
  }
  // From here on seats[k] only shrinks. A student with a given seat has that one bit, so the pair
  // rules below treat given and free students alike.
  std::array<SeatMask, kRuleMaxStudents + 1> seats{};
  for (int k = 1; k <= count; ++k) {
    if (given[k] >= 0) {
      seats[k] = seatBit(given[k]);
      continue;
    }
    seats[k] = seatsAllowedAlone(judge, k, open & ~givenSeats);
    // A new student has no last seat (-1) and loses nothing here.
    if (moves && folder.last->seatOf[k] >= 0) seats[k] &= ~seatBit(folder.last->seatOf[k]);
    if (seats[k] == 0) {
      problems.push_back(
          problemAt(limitLine[k] > 0 ? limitLine[k] : moveLine, ProblemKind::NoSeatLeft, k));
    }
  }
  if (!problems.empty()) return problems;

  // More students than seats among those who may sit only in one set of seats.
  std::set<SeatMask> limits;
  // The set drops equal masks, so students limited in the same way do not report the same shortage
  // twice.
  for (int k = 1; k <= count; ++k) {
    if (given[k] < 0 && limitLine[k] > 0) limits.insert(seats[k]);
  }
  for (SeatMask limit : limits) {
    int within = 0, line = 0;
    for (int k = 1; k <= count; ++k) {
      // Counts everyone whose seats lie inside the limit, also those with a narrower one. Without
      // move, 5 students held to the first row by one rule and 3 by another make 8 for its 7
      // seats, though each rule alone would fit.
      if (given[k] < 0 && (seats[k] & ~limit) == 0) {
        ++within;
        if (line == 0) line = limitLine[k];
      }
    }
    if (within > std::popcount(limit)) {
      problems.push_back(problemAt(line, ProblemKind::TooFewSeats, within, std::popcount(limit)));
    }
  }
  if (!problems.empty()) return problems;

  // More boys (or girls) than the pattern seats among those who may sit only in one set of
  // seats: the draw would try seatings for ever without finding one.
  for (const SeatRule& pattern : rules.rules) {
    if (pattern.kind != RuleKind::Pattern) continue;
    for (SeatMask limit : limits) {
      const int most = mostOfOneSex(pattern.pattern, folder.room, limit);
      for (const Sex sex : {Sex::Boy, Sex::Girl}) {
        int within = 0, line = 0;
        for (int k = 1; k <= count; ++k) {
          if (given[k] < 0 && folder.students.sex[k] == sex && !folder.students.vacant[k] &&
              (seats[k] & ~limit) == 0) {
            ++within;
            if (line == 0) line = limitLine[k];
          }
        }
        if (within > most) {
          RuleProblem problem =
              problemAt(line, ProblemKind::PatternTooManyIn, within, std::popcount(limit), most);
          problem.key = sex == Sex::Boy ? "boys" : "girls";
          problem.text = patternKey(pattern.pattern);
          problems.push_back(problem);
        }
      }
    }
  }
  if (!problems.empty()) return problems;

  // Every seat left to a student has, for each partner of a near or apart rule, a seat of
  // theirs that keeps the rule with it.
  struct Pair {
    int a, b, d, line;
    bool near;
  };
  // Each pair is stored in both directions, because the narrowing below cuts only the seats of a.
  std::vector<Pair> pairs;
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind != RuleKind::Near && rule.kind != RuleKind::Apart) continue;
    for (long long a : rule.students) {
      for (long long b : rule.students) {
        if (a != b && inClass(a, folder) && inClass(b, folder)) {
          pairs.push_back({static_cast<int>(a), static_cast<int>(b),
                           static_cast<int>(rule.distance), rule.line,
                           rule.kind == RuleKind::Near});
        }
      }
    }
  }
  std::array<std::array<SeatMask, kRuleSeats>, kMaxDistance + 1> balls{};
  for (int d = 0; d <= kMaxDistance; ++d) {
    for (int seat = 0; seat < kRuleSeats; ++seat) balls[d][seat] = ballOf(seat, d);
  }
  // Repeats until a full pass changes nothing, as a seat lost by one student can cost a partner
  // theirs. It ends because masks only lose bits. If a is given seat 0 and b must be near within
  // 1, b is left with seats 1, 7 and 8 at most.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Pair& pair : pairs) {
      const int d = std::min(pair.d, kMaxDistance);
      SeatMask kept = 0;
      for (SeatMask left = seats[pair.a]; left != 0; left &= left - 1) {
        const int x = std::countr_zero(left);
        // The seat x itself is taken out because two students cannot share it, although it lies in
        // its own ball.
        const SeatMask partner =
            (pair.near ? balls[d][x] : ~balls[d][x]) & seats[pair.b] & ~seatBit(x);
        if (partner != 0) kept |= seatBit(x);
      }
      if (kept == seats[pair.a]) continue;
      seats[pair.a] = kept;
      changed = true;
      if (kept == 0) {
        problems.push_back(problemAt(pair.line, ProblemKind::NoSeatLeft, pair.a));
        // Stops at the first empty mask: it would empty the partners' masks in turn and bury the
        // cause under follow-on problems.
        return problems;
      }
    }
  }

  // Near through a chain: the distance of two students is at most the sum along it.
  constexpr int kFar = 1000;
  std::array<std::array<int, kRuleMaxStudents + 1>, kRuleMaxStudents + 1> within{};
  for (auto& row : within) row.fill(kFar);
  for (const Pair& pair : pairs) {
    if (pair.near) within[pair.a][pair.b] = std::min(within[pair.a][pair.b], pair.d);
  }
  for (int a = 1; a <= count; ++a) {
    for (int b = 1; b <= count; ++b) {
      // Two given seats have a known distance, which serves as a link of a chain like a near rule.
      if (a != b && given[a] >= 0 && given[b] >= 0) {
        within[a][b] = std::min(within[a][b], seatDistance(given[a], given[b]));
      }
    }
  }
  // Shortest paths over all pairs; via has to be the outer loop, so that chains through earlier
  // students are complete before they are extended.
  for (int via = 1; via <= count; ++via) {
    for (int a = 1; a <= count; ++a) {
      for (int b = 1; b <= count; ++b) {
        within[a][b] = std::min(within[a][b], within[a][via] + within[via][b]);
      }
    }
  }
  for (const Pair& pair : pairs) {
    // Near 2 between 1 and 2 and near 1 between 2 and 3 put 1 and 3 within 3. Apart 3 needs more
    // than 3 and fails; apart 2 can still be kept. The test on a and b reports each pair once.
    if (pair.near || pair.a > pair.b || within[pair.a][pair.b] > pair.d) continue;
    RuleProblem problem =
        problemAt(pair.line, ProblemKind::NearChainApart, pair.a, pair.b, within[pair.a][pair.b]);
    problem.key = std::to_string(pair.d);
    problems.push_back(problem);
  }
  if (!problems.empty()) return problems;

  for (const SeatRule& rule : rules.rules) {
    if (rule.kind != RuleKind::Near && rule.kind != RuleKind::Apart) continue;
    std::vector<int> members;
    for (long long k : rule.students) {
      if (inClass(k, folder)) members.push_back(static_cast<int>(k));
    }
    const int d = static_cast<int>(rule.distance);
    if (rule.kind == RuleKind::Apart) {
      // The students without a given seat in the seats left to them, away from those with one.
      SeatMask place = 0;
      int need = 0;
      for (int k : members) {
        // Pooling the seats lets any member take any of them, which is looser than the rules, so a
        // pool that cannot hold the members proves that the real seats cannot.
        if (given[k] < 0) place |= seats[k], ++need;
      }
      for (int k : members) {
        if (given[k] >= 0) place &= ~balls[std::min(d, kMaxDistance)][given[k]];
      }
      place &= ~givenSeats;
      // A single student without a given seat was already tested against each partner by the
      // narrowing above.
      if (need < 2) continue;
      Packing packing(d);
      // Only a firm 0 is a problem; a search that ran out of nodes proves nothing.
      if (packing.fits(place, need) == 0) {
        problems.push_back(
            problemAt(rule.line, ProblemKind::ApartNoRoom, need, mostApart(place, d), d));
      }
      continue;
    }
    // Near: everybody in one square of d + 1 seats a side.
    const int side = d + 1;
    bool fits = false;
    for (int top = 0; top < kRuleRows && !fits; ++top) {
      for (int left = 0; left < kRuleColumns && !fits; ++left) {
        SeatMask square = 0;
        for (int row = top; row < std::min(top + side, kRuleRows); ++row) {
          for (int column = left; column < std::min(left + side, kRuleColumns); ++column) {
            square |= seatBit(row * kRuleColumns + column);
          }
        }
        // Each member needs a seat of the square left to them, and one of their own.
        bool allIn = true;
        SeatMask usable = 0;
        for (int k : members) {
          allIn = allIn && (seats[k] & square) != 0;
          usable |= seats[k] & square;
        }
        // Necessary, not sufficient: three members who each have a seat in the square still fail
        // if those seats are only two in all.
        fits = allIn && std::popcount(usable) >= static_cast<int>(members.size());
      }
    }
    if (!fits) {
      problems.push_back(
          problemAt(rule.line, ProblemKind::NearNoRoom, static_cast<long long>(members.size()), d));
    }
  }
  return problems;
}

}  // namespace mixdesk
