/*
 * Draws a random seating that keeps the rules by seating the students one after another and
 * dropping the whole attempt when it fails. applyPattern, fed by patternParts, or
 * applyLabelledPattern first fills in the draw's alternatives. The UniformSeating constructor
 * turns each alternative into a plan: an order of students, the seats each draws from, and the
 * number of ways this can come out. draw picks a plan, or hands over to drawLabelled when seats
 * are first split into boys' and girls'; both seat students through seatInOrder and confirm the
 * result with keepsAll. Sets of seats are bit masks, one bit to a seat.
 */
#include "rules/uniform_seating.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace mixdesk {
namespace {

// The seat of the index-th set bit of the mask (index < popcount).
int nthSeat(SeatMask mask, std::uint64_t index) {
  // Each step clears the lowest set bit. With seats 2, 3 and 5 in the mask and index 1, seat 2 is
  // cleared and the lowest one left is 3.
  for (; index > 0; --index) mask &= mask - 1;
  return std::countr_zero(mask);
}

double logOfWhole(int n) {
  return std::log(static_cast<double>(n));
}

}  // namespace

// Starts from the open seats and narrows them rule by rule, so what is left satisfies all the
// student's assigned, front and back rules together. The result can be 0, for instance when the
// assigned seat is closed. The other kinds of rule are left to the draw itself.
SeatMask seatsAllowedAlone(const RuleJudge& judge, int student, SeatMask openSeats) {
  SeatMask allowed = openSeats;
  for (int i = 0; i < judge.ruleCount(); ++i) {
    const SeatRule& rule = judge.rule(i);
    if (rule.kind != RuleKind::Assigned && rule.kind != RuleKind::Front &&
        rule.kind != RuleKind::Back) {
      continue;
    }
    bool concerns = false;
    for (long long k : rule.students) concerns = concerns || k == student;
    if (!concerns) continue;
    Seating alone;
    alone.fill(-1);
    for (int seat = 0; seat < kRuleSeats; ++seat) {
      if ((allowed & seatBit(seat)) == 0) continue;
      // The seating holds this student alone, so keeps judges nothing but the seat being tried.
      alone[student] = seat;
      if (!judge.keeps(i, alone)) allowed &= ~seatBit(seat);
    }
  }
  return allowed;
}

// Splits the open seats into parts and gives seats that must not hold the same sex different
// colours. Within a part boys take one colour and girls the other, and which takes which is the
// part's phase, chosen for each part on its own. Under Alternate, a row whose column 3 is closed
// makes two parts, columns 0 to 2 and columns 4 to 6.
std::vector<PhasePart> patternParts(const SeatRules& rules, const RuleRoom& room) {
  std::vector<PhasePart> parts;
  const SeatRule* pattern = nullptr;
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind == RuleKind::Pattern) pattern = &rule;
  }
  if (pattern == nullptr) return parts;
  if (pattern->pattern == BoysAndGirls::Columns) {
    PhasePart part;
    int place = 0;
    for (int column = 0; column < kRuleColumns; ++column) {
      SeatMask seats = 0;
      for (int row = 0; row < kRuleRows; ++row) {
        if (room.open[row * kRuleColumns + column]) seats |= seatBit(row * kRuleColumns + column);
      }
      if (seats == 0) continue;
      // place moves on only for columns with an open seat, matching columnPlace_ in RuleJudge, so
      // both see the same alternation. The whole room is one part, because turning one column
      // round turns them all.
      part.colour[place++ % 2] |= seats;
    }
    parts.push_back(part);
    return parts;
  }
  std::array<std::vector<int>, kRuleSeats> linked;
  for (auto [a, b] : patternSeatPairs(pattern->pattern, room)) {
    linked[a].push_back(b);
    linked[b].push_back(a);
  }
  std::array<int, kRuleSeats> colour;
  colour.fill(-1);
  for (int start = 0; start < kRuleSeats; ++start) {
    if (colour[start] >= 0 || !room.open[start]) continue;
    // A seat the pattern ties to no other (a single desk) is a part of its own, a boy's
    // seat in one phase and a girl's in the other: so boys' and girls' seats never
    // overlap, and students of no recorded sex take any seat.
    PhasePart part;
    std::vector<int> queue = {start};
    colour[start] = 0;
    for (std::size_t at = 0; at < queue.size(); ++at) {
      const int seat = queue[at];
      part.colour[colour[seat]] |= seatBit(seat);
      for (int next : linked[seat]) {
        // A neighbour takes the other colour and joins the queue once. The pairs tie grid
        // neighbours or desk partners, which form no ring of odd length, so no seat is asked to
        // have both colours.
        if (colour[next] < 0) colour[next] = 1 - colour[seat], queue.push_back(next);
      }
    }
    parts.push_back(part);
  }
  return parts;
}

namespace {

// Up to this many free parts, the phases are listed in full, at most 2^10 = 1024 alternatives;
// with more, draw chooses phases anew for each attempt.
constexpr std::size_t kMostListedParts = 10;

// The seats the parts in their phases keep from boys and from girls.
void forbidden(const std::vector<PhasePart>& parts, const std::vector<int>& phases, SeatMask& boys,
               SeatMask& girls) {
  // Phase 0 gives colour[0] to the boys and colour[1] to the girls, and phase 1 the reverse. The
  // masks are added to and not reset, so a caller can put the free parts on top of the fixed ones.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    boys |= parts[i].colour[1 - phases[i]];
    girls |= parts[i].colour[phases[i]];
  }
}

SeatAlternative limited(const SeatAlternative& base, const std::vector<int>& students,
                        const RuleStudents& sexes, SeatMask boys, SeatMask girls) {
  SeatAlternative alternative = base;
  for (int k : students) {
    if (sexes.sex[k] == Sex::Boy) alternative.allowed[k] &= ~boys;
    if (sexes.sex[k] == Sex::Girl) alternative.allowed[k] &= ~girls;
  }
  return alternative;
}

}  // namespace

// Students already seated settle the phase of the parts they sit in; the remaining parts stay free
// to take either. On a clash the alternatives stay empty, which draw reports as NoSeating.
void applyPattern(SeatingDraw& draw, const SeatAlternative& base,
                  const std::vector<PhasePart>& parts, const RuleStudents& students) {
  draw.alternatives.clear();
  draw.phaseParts.clear();
  draw.sexes = students;
  std::vector<PhasePart> fixed, free;
  std::vector<int> fixedPhases;
  for (const PhasePart& part : parts) {
    int phase = -1;
    bool clash = false;
    for (int k = 1; k <= kRuleMaxStudents; ++k) {
      const int seat = draw.seated[k];
      if (seat < 0 || students.sex[k] == Sex::None) continue;
      for (int c = 0; c < 2; ++c) {
        if ((part.colour[c] & seatBit(seat)) == 0) continue;
        // A boy on colour 0 or a girl on colour 1 asks for phase 0; a boy on colour 1 or a girl on
        // colour 0 asks for phase 1.
        const int wanted = (students.sex[k] == Sex::Boy) == (c == 0) ? 0 : 1;
        clash = clash || (phase >= 0 && phase != wanted);
        phase = wanted;
      }
    }
    if (clash) return;  // no alternative: the seated students break the pattern
    if (phase >= 0) {
      fixed.push_back(part);
      fixedPhases.push_back(phase);
    } else {
      free.push_back(part);
    }
  }
  SeatMask boys = 0, girls = 0;
  forbidden(fixed, fixedPhases, boys, girls);
  // The single alternative carries only the limits of the fixed parts; draw adds those of the free
  // parts from the phases it draws.
  if (free.size() > kMostListedParts) {
    draw.alternatives.push_back(limited(base, draw.students, students, boys, girls));
    draw.phaseParts = free;
    return;
  }
  // Bit i is the phase of free part i: with three free parts, bits = 5 means phases 1, 0, 1. With
  // no free part the loop still runs once and lists one alternative.
  for (unsigned bits = 0; bits < (1u << free.size()); ++bits) {
    std::vector<int> phases;
    for (std::size_t i = 0; i < free.size(); ++i) phases.push_back((bits >> i) & 1);
    SeatMask b = boys, g = girls;
    forbidden(free, phases, b, g);
    draw.alternatives.push_back(limited(base, draw.students, students, b, g));
  }
}

// The last pattern rule counts, as in patternParts. Columns is left out: patternSeatPairs gives no
// pairs for it, so there would be nothing to label by.
bool labelsPattern(const SeatRules& rules) {
  const SeatRule* pattern = nullptr;
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind == RuleKind::Pattern) pattern = &rule;
  }
  return pattern != nullptr && pattern->pattern != BoysAndGirls::Columns;
}

// The alternative stays the base, without limits by sex. The pattern goes in as seat pairs
// instead, and the split into boys' and girls' seats is made anew in each attempt.
void applyLabelledPattern(SeatingDraw& draw, const SeatAlternative& base, const SeatRules& rules,
                          const RuleRoom& room, const RuleStudents& students) {
  draw.alternatives = {base};
  draw.phaseParts.clear();
  draw.sexes = students;
  draw.byLabelling = true;
  draw.labelPairs.clear();
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind == RuleKind::Pattern) draw.labelPairs = patternSeatPairs(rule.pattern, room);
  }
}

UniformSeating::UniformSeating(const SeatingDraw& draw, const RuleJudge& judge)
    : draw_(draw), judge_(judge) {
  // A drawn seat is never -1, so a student without a seat last time, or a draw without a move
  // rule, finds no match in brokenBy.
  lastSeat_.fill(-1);
  auto student = [](long long k) { return k >= 1 && k <= kRuleMaxStudents; };
  for (int i = 0; i < judge_.ruleCount(); ++i) {
    const SeatRule& rule = judge_.rule(i);
    if (rule.kind == RuleKind::Move && judge_.last()) {
      moveRule_ = i;
      const LastSeating& last = *judge_.last();
      for (int k = 1; k <= kRuleMaxStudents; ++k) lastSeat_[k] = last.seatOf[k];
      if (!rule.neighbours) continue;
      for (int a = 1; a <= kRuleMaxStudents; ++a) {
        for (int b = 1; b <= kRuleMaxStudents; ++b) {
          if (a != b && last.seatOf[a] >= 0 && last.seatOf[b] >= 0 &&
              sideBySide(last.seatOf[a], last.seatOf[b])) {
            // Both orders of a and b are stored, here and for the rules below, so the check is
            // made by whichever of the two is seated second.
            partners_[a].push_back({b, i, Partner::LastNeighbour, 0});
          }
        }
      }
      continue;
    }
    if (rule.kind == RuleKind::Spread) {
      for (long long a : rule.students) {
        for (long long b : rule.students) {
          // Numbers outside 1..60 would index past the arrays, and a student listed twice must not
          // become their own partner.
          if (a == b || !student(a) || !student(b)) continue;
          inPairRules_[a] = true;
          partners_[a].push_back({static_cast<int>(b), i, Partner::OtherGroup, 0});
        }
      }
      continue;
    }
    if (rule.kind != RuleKind::Near && rule.kind != RuleKind::Apart) continue;
    for (long long a : rule.students) {
      for (long long b : rule.students) {
        if (a == b || !student(a) || !student(b)) continue;
        inPairRules_[a] = true;
        partners_[a].push_back({static_cast<int>(b), i,
                                rule.kind == RuleKind::Near ? Partner::Near : Partner::Apart,
                                static_cast<int>(rule.distance)});
      }
    }
  }
  double most = -1;
  for (const SeatAlternative& alternative : draw_.alternatives) {
    plans_.push_back(planFor(alternative));
    if (plans_.back().possible) most = std::max(most, plans_.back().logCount);
  }
  double total = 0;
  for (const Plan& plan : plans_) {
    // Measured against the largest count, the heaviest plan weighs 1 and exp cannot overflow. The
    // weights are running totals: plans with 4 and 2 ways give 1 and 1.5. An impossible plan
    // repeats the total before it, so it has no share to be picked from.
    if (plan.possible) total += std::exp(plan.logCount - most);
    weights_.push_back(total);
  }
  if (draw_.byLabelling && !plans_.empty() && plans_[0].possible) {
    LabellingRoom room;
    room.pairs = draw_.labelPairs;
    room.freeSeats = draw_.freeSeats;
    for (int k = 1; k <= kRuleMaxStudents; ++k) {
      const int seat = draw_.seated[k];
      if (seat < 0) continue;
      // Seats already held are not free, but through the pairs they still limit the sex of the
      // seats tied to them.
      if (draw_.sexes.sex[k] == Sex::Boy) room.heldBoys |= seatBit(seat);
      if (draw_.sexes.sex[k] == Sex::Girl) room.heldGirls |= seatBit(seat);
    }
    std::array<int, 3> ofLabel{};
    for (int k : draw_.students) ++ofLabel[labelOf(k)];
    room.boys = ofLabel[1];
    room.girls = ofLabel[2];
    noSexStudents_ = ofLabel[0];
    // The labelling is built only when the students fit into the free seats, so labelling_ may be
    // read only where labelPossible_ is true.
    labelPossible_ = static_cast<int>(draw_.students.size()) <= std::popcount(draw_.freeSeats);
    if (labelPossible_) labelling_.emplace(room);
    labelPossible_ = labelPossible_ && labelling_->possible();
    // Student i's choices, given a labelling: the free seats of their label within their
    // seats, less those taken by the students of that label before them within them (the
    // others' seats lie apart from theirs). The most is when all the seats of their label
    // lie within theirs.
    const Plan& plan = plans_[0];
    for (std::size_t i = 0; i < plan.order.size() && labelPossible_; ++i) {
      const int k = plan.order[i];
      int nested = 0;
      for (std::size_t j = 0; j < i; ++j) {
        const int other = plan.order[j];
        nested += labelOf(other) == labelOf(k) &&
                  (plan.proposal[other] & plan.proposal[k]) == plan.proposal[other];
      }
      // With ten boys, two of them limited to the same 7 seats, the first has min(7, 10) = 7
      // choices at most and the second 7 - 1 = 6; a boy with 40 seats around those 7 then has
      // min(40, 10) - 2 = 8.
      const int most = std::min(std::popcount(plan.proposal[k]), ofLabel[labelOf(k)]) - nested;
      nestedBefore_.push_back(nested);
      mostChoices_.push_back(most);
      labelPossible_ = most > 0;
    }
  }
}

// The numbers index the counts in the constructor and the masks in drawLabelled, so both must keep
// the order none, boys, girls.
int UniformSeating::labelOf(int k) const {
  return draw_.sexes.sex[k] == Sex::Boy ? 1 : draw_.sexes.sex[k] == Sex::Girl ? 2 : 0;
}

// Arranges the draw so that the number of choices at each step does not depend on the seats picked
// before. Masks that partly overlap a smaller one would spoil this, so their students draw from a
// wider mask, and seatInOrder drops the attempt when the seat is not one of their own. logCount
// therefore counts the ways to draw, not the seatings allowed.
UniformSeating::Plan UniformSeating::planFor(const SeatAlternative& alternative) const {
  Plan plan;
  std::vector<SeatMask> masks;
  for (int k : draw_.students) masks.push_back(alternative.allowed[k] & draw_.freeSeats);
  std::sort(masks.begin(), masks.end(), [](SeatMask a, SeatMask b) {
    return std::popcount(a) != std::popcount(b) ? std::popcount(a) < std::popcount(b) : a < b;
  });
  // Equal masks lie next to each other because ties in size are sorted by value, which unique
  // relies on.
  masks.erase(std::unique(masks.begin(), masks.end()), masks.end());
  // The family of masks, any two nested or disjoint, smallest first.
  std::vector<SeatMask> family;
  for (SeatMask mask : masks) {
    const bool laminar = std::all_of(family.begin(), family.end(), [mask](SeatMask a) {
      return (a & mask) == 0 || (a & mask) == a;
    });
    if (laminar) family.push_back(mask);
  }
  auto widened = [&](SeatMask mask) {
    for (SeatMask a : family) {
      // The family runs from small to large, so the first mask that contains this one is the
      // tightest. With free seats 0 to 9 and masks {0, 1} and {1, 2, 3}, the second overlaps the
      // first and stays out of the family, so its student draws from all ten.
      if ((a & mask) == mask) return a;
    }
    return draw_.freeSeats;
  };
  // Students in rules between students come first among those of one mask, so that a
  // draw breaking such a rule is seen early; the order within one mask changes nothing.
  auto inRules = [&](int k) { return inPairRules_[k]; };
  for (int k : draw_.students) {
    plan.proposal[k] = widened(alternative.allowed[k] & draw_.freeSeats);
    plan.order.push_back(k);
  }
  // Smaller masks must come first: the count below and the nested count in the constructor both
  // rely on it.
  std::sort(plan.order.begin(), plan.order.end(), [&](int a, int b) {
    const SeatMask pa = plan.proposal[a], pb = plan.proposal[b];
    if (std::popcount(pa) != std::popcount(pb)) return std::popcount(pa) < std::popcount(pb);
    if (pa != pb) return pa < pb;
    if (inRules(a) != inRules(b)) return inRules(a);
    return a < b;
  });
  for (std::size_t i = 0; i < plan.order.size(); ++i) {
    const SeatMask mask = plan.proposal[plan.order[i]];
    int free = std::popcount(mask);
    // An earlier mask that touches this one lies inside it, so its student has used exactly one of
    // these seats, whichever it was. Two students on 7 seats and a third on 20 seats around them
    // have 7 * 6 * 18 ways.
    for (std::size_t j = 0; j < i; ++j) free -= (plan.proposal[plan.order[j]] & mask) != 0;
    if (free <= 0) {
      plan.possible = false;
      break;
    }
    plan.logCount += logOfWhole(free);
  }
  return plan;
}

bool UniformSeating::fits(const SeatAlternative& alternative, const Seating& seating) const {
  for (int k : draw_.students) {
    if (seating[k] < 0 || (alternative.allowed[k] & seatBit(seating[k])) == 0) return false;
  }
  return true;
}

// Compares the ways the plans can come out with all ways to put the students on free seats, which
// is free * (free - 1) * ... with one factor for each student. More students than free seats gives
// 0.
double UniformSeating::limitedShare() const {
  const int free = std::popcount(draw_.freeSeats);
  double logAll = 0;
  for (std::size_t i = 0; i < draw_.students.size(); ++i) {
    if (free - static_cast<int>(i) <= 0) return 0;
    logAll += logOfWhole(free - static_cast<int>(i));
  }
  if (draw_.byLabelling) {
    // Per whole draw, as the share the whole draws keep is counted: the labellings per
    // one kept, the seats of no recorded sex among the others, the most seatings each.
    if (!labelPossible_) return 0;
    const int others = free - static_cast<int>(draw_.students.size()) + noSexStudents_;
    double logShare = labelling_->logCountPerKept() - logAll;
    // lgamma(n + 1) is the log of n!, so this adds the number of ways to choose the seats of no
    // recorded sex. With 30 free seats and 28 students, 3 of them without a sex, others is 30 - 28
    // + 3 = 5 and there are 10 ways.
    logShare += std::lgamma(others + 1.0) - std::lgamma(noSexStudents_ + 1.0) -
                std::lgamma(others - noSexStudents_ + 1.0);
    for (int most : mostChoices_) logShare += logOfWhole(most);
    return std::exp(logShare);
  }
  double share = 0;
  for (const Plan& plan : plans_) {
    if (plan.possible) share += std::exp(plan.logCount - logAll);
  }
  return share;
}

// A failed attempt leaves nothing behind: the next starts again from the students already seated.
// Without success the result holds just those students, and OutOfDraws says only that maxDraws was
// used up, not that no seating exists.
DrawResult UniformSeating::draw(FairRandom& random, long long maxDraws,
                                const std::function<void()>& between) const {
  DrawResult result;
  result.brokenCount.assign(judge_.ruleCount(), 0);
  result.seating = draw_.seated;
  if (weights_.empty() || weights_.back() <= 0) {
    result.outcome = DrawOutcome::NoSeating;
    return result;
  }
  if (draw_.byLabelling) return drawLabelled(random, maxDraws, between);
  const bool several = plans_.size() > 1;
  for (long long n = 0; n < maxDraws; ++n) {
    if (between && n > 0 && n % 65536 == 0) between();
    ++result.wholeDraws;
    std::size_t chosen = 0;
    // With running totals 1 and 1.5, a number of 0.7 picks plan 0 and 1.2 picks plan 1. A plan
    // with twice the ways is picked twice as often, which evens out the smaller chance of each
    // single way within it.
    if (several) {
      // A number in [0, total) with 53 bits: the plans' weights as closely as doubles hold them.
      const double at = static_cast<double>(random.next() >> 11) * 0x1.0p-53 * weights_.back();
      while (chosen + 1 < weights_.size() && weights_[chosen] <= at) ++chosen;
    }
    const Plan* planOf = &plans_[chosen];
    const SeatAlternative* alternativeOf = &draw_.alternatives[chosen];
    // Phases drawn for this whole draw, when there are too many to list.
    std::vector<int> phases;
    SeatAlternative drawnAlternative;
    Plan drawnPlan;
    if (!draw_.phaseParts.empty()) {
      SeatMask boys = 0, girls = 0;
      for (std::size_t i = 0; i < draw_.phaseParts.size(); ++i) phases.push_back(random.below(2));
      forbidden(draw_.phaseParts, phases, boys, girls);
      // With phases drawn, the seats of each student change from one attempt to the next, so the
      // plan has to be made again. The constructor's plan knows only the fixed parts.
      drawnAlternative = limited(draw_.alternatives[0], draw_.students, draw_.sexes, boys, girls);
      drawnPlan = planFor(drawnAlternative);
      if (!drawnPlan.possible) continue;
      planOf = &drawnPlan;
      alternativeOf = &drawnAlternative;
    }
    const Plan& plan = *planOf;
    const SeatAlternative& alternative = *alternativeOf;
    Seating seating = draw_.seated;
    if (!seatInOrder(random, plan, alternative, nullptr, seating, result) ||
        !judge_.keepsAll(seating)) {
      continue;
    }
    bool earlier = false;
    for (std::size_t q = 0; q < chosen && !earlier; ++q) {
      // A seating that fits several alternatives could come from each of them. It is accepted only
      // from the first it fits, so it gets no extra chances.
      earlier = plans_[q].possible && fits(draw_.alternatives[q], seating);
    }
    // A part no boy or girl sits in fits both phases, so its seatings come twice as
    // often: see SeatingDraw::firstPhaseOnly.
    int unsettled = 0;
    for (std::size_t i = 0; i < phases.size() && !earlier; ++i) {
      bool settled = false;
      for (int k : draw_.students) {
        const SeatMask part = draw_.phaseParts[i].colour[0] | draw_.phaseParts[i].colour[1];
        settled = settled || (draw_.sexes.sex[k] != Sex::None && (part & seatBit(seating[k])) != 0);
      }
      if (settled) continue;
      ++unsettled;
      if (draw_.firstPhaseOnly) earlier = phases[i] != 0;
    }
    if (!phases.empty() && !draw_.firstPhaseOnly && !earlier) {
      int boysAndGirls = 0;
      for (int k : draw_.students) boysAndGirls += draw_.sexes.sex[k] != Sex::None ? 1 : 0;
      // A boy or girl settles at most one part, so this many parts are unsettled in any seating
      // and need no evening out. With 12 parts and 10 boys and girls, least is 2, and a seating
      // with 3 unsettled parts is kept half the time.
      const int least = std::max(0, static_cast<int>(phases.size()) - boysAndGirls);
      for (int bit = least; bit < unsettled && !earlier; ++bit) earlier = random.below(2) != 0;
      result.drewPhases = true;
    }
    if (earlier) continue;
    result.outcome = DrawOutcome::Drawn;
    result.seating = seating;
    return result;
  }
  result.outcome = DrawOutcome::OutOfDraws;
  return result;
}

// Seats the students in the plan's order and gives up at the first broken rule, adding at most one
// to brokenCount. It does not draw a second seat for the same student, as that would favour some
// seatings over others. The plan must be possible and, with ofLabel, the labelling must have
// passed the chance test in drawLabelled; otherwise open could be empty.
bool UniformSeating::seatInOrder(FairRandom& random, const Plan& plan,
                                 const SeatAlternative& alternative,
                                 const std::array<SeatMask, 3>* ofLabel, Seating& seating,
                                 DrawResult& result) const {
  SeatMask free = draw_.freeSeats;
  for (int k : plan.order) {
    SeatMask open = plan.proposal[k] & free;
    if (ofLabel != nullptr) open &= (*ofLabel)[labelOf(k)];
    const int seat = nthSeat(open, random.below(static_cast<std::uint64_t>(std::popcount(open))));
    seating[k] = seat;
    free &= ~seatBit(seat);
    int broken = -1;
    if ((alternative.allowed[k] & seatBit(seat)) == 0) {
      // A seat outside the student's own: the rule of theirs it breaks, if one does.
      for (int rule = 0; rule < judge_.ruleCount() && broken < 0; ++rule) {
        if (!judge_.keeps(rule, seating)) broken = rule;
      }
      if (broken >= 0) ++result.brokenCount[broken];
      return false;
    }
    broken = brokenBy(k, seat, seating);
    if (broken >= 0) {
      ++result.brokenCount[broken];
      return false;
    }
  }
  return true;
}

// Compares the new seat with last time's and with partners who already have a seat, including
// those seated before the draw. Patterns and mixed groups are not looked at here; keepsAll judges
// them once everyone is seated.
int UniformSeating::brokenBy(int k, int seat, const Seating& seating) const {
  if (seat == lastSeat_[k]) return moveRule_;
  for (const Partner& partner : partners_[k]) {
    const int other = seating[partner.student];
    if (other < 0) continue;
    switch (partner.kind) {
      case Partner::Near:
        if (seatDistance(seat, other) > partner.distance) return partner.rule;
        break;
      case Partner::Apart:
        if (seatDistance(seat, other) <= partner.distance) return partner.rule;
        break;
      case Partner::LastNeighbour:
        if (sideBySide(seat, other)) return partner.rule;
        break;
      case Partner::OtherGroup:
        // Group 0 means no group, so two such seats do not count as sharing one.
        if (judge_.groups().groupOf[seat] != 0 &&
            judge_.groups().groupOf[seat] == judge_.groups().groupOf[other]) {
          return partner.rule;
        }
        break;
    }
  }
  return -1;
}

// An attempt has three steps: label seats for boys and girls and pick those for students of no
// recorded sex, keep or drop that labelling by chance, then seat the students within their labels.
// A failure in any step uses up one whole draw.
DrawResult UniformSeating::drawLabelled(FairRandom& random, long long maxDraws,
                                        const std::function<void()>& between) const {
  DrawResult result;
  result.brokenCount.assign(judge_.ruleCount(), 0);
  result.seating = draw_.seated;
  if (!labelPossible_) {
    result.outcome = DrawOutcome::NoSeating;
    return result;
  }
  const Plan& plan = plans_[0];
  const SeatAlternative& alternative = draw_.alternatives[0];
  for (long long n = 0; n < maxDraws; ++n) {
    if (between && n > 0 && n % 65536 == 0) between();
    ++result.wholeDraws;
    SeatLabels labels;
    if (!labelling_->draw(random, labels)) continue;
    // The seats of the students of no recorded sex: a set of the others, each as likely.
    SeatMask others = draw_.freeSeats & ~labels.boys & ~labels.girls, noSex = 0;
    // Picked seats leave the mask, so none is taken twice. The order of picking does not matter,
    // since only the set is used.
    for (int i = 0; i < noSexStudents_; ++i) {
      const int seat =
          nthSeat(others, random.below(static_cast<std::uint64_t>(std::popcount(others))));
      noSex |= seatBit(seat);
      others &= ~seatBit(seat);
    }
    const std::array<SeatMask, 3> ofLabel = {noSex, labels.boys, labels.girls};
    // Kept with the chance of its seatings against the most any labelling has.
    double chance = 1;
    for (std::size_t i = 0; i < plan.order.size() && chance > 0; ++i) {
      const int k = plan.order[i];
      // This is the number of seats seatInOrder will find open for the student, so a 0 ends the
      // attempt before it would draw from an empty mask. If 4 boys' seats fall within the 7 seats
      // of two limited boys, they contribute 4/7 * 3/6 = 2/7.
      const int choices = std::popcount(plan.proposal[k] & ofLabel[labelOf(k)]) - nestedBefore_[i];
      chance *= choices <= 0 ? 0 : static_cast<double>(choices) / mostChoices_[i];
    }
    if (chance <= 0) continue;
    // Under one labelling, a way of seating the students comes up once in the product of their
    // choices. Keeping the labelling with this chance cancels that product and leaves the product
    // of mostChoices_, which is the same for all labellings. A chance of 1 uses no random number.
    if (chance < 1 && static_cast<double>(random.next() >> 11) * 0x1.0p-53 >= chance) continue;
    Seating seating = draw_.seated;
    if (!seatInOrder(random, plan, alternative, &ofLabel, seating, result) ||
        !judge_.keepsAll(seating)) {
      continue;
    }
    result.outcome = DrawOutcome::Drawn;
    result.seating = seating;
    return result;
  }
  result.outcome = DrawOutcome::OutOfDraws;
  return result;
}

}  // namespace mixdesk
