#include "rules/uniform_seating.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace mixdesk {
namespace {

// The seat of the index-th set bit of the mask (index < popcount).
int nthSeat(SeatMask mask, std::uint64_t index) {
  for (; index > 0; --index) mask &= mask - 1;
  return std::countr_zero(mask);
}

double logOfWhole(int n) {
  return std::log(static_cast<double>(n));
}

}  // namespace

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
      alone[student] = seat;
      if (!judge.keeps(i, alone)) allowed &= ~seatBit(seat);
    }
  }
  return allowed;
}

UniformSeating::UniformSeating(const SeatingDraw& draw, const RuleJudge& judge)
    : draw_(draw), judge_(judge) {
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
            partners_[a].push_back({b, i, Partner::LastNeighbour, 0});
          }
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
    if (plan.possible) total += std::exp(plan.logCount - most);
    weights_.push_back(total);
  }
}

UniformSeating::Plan UniformSeating::planFor(const SeatAlternative& alternative) const {
  Plan plan;
  std::vector<SeatMask> masks;
  for (int k : draw_.students) masks.push_back(alternative.allowed[k] & draw_.freeSeats);
  std::sort(masks.begin(), masks.end(), [](SeatMask a, SeatMask b) {
    return std::popcount(a) != std::popcount(b) ? std::popcount(a) < std::popcount(b) : a < b;
  });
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

double UniformSeating::limitedShare() const {
  const int free = std::popcount(draw_.freeSeats);
  double logAll = 0;
  for (std::size_t i = 0; i < draw_.students.size(); ++i) {
    if (free - static_cast<int>(i) <= 0) return 0;
    logAll += logOfWhole(free - static_cast<int>(i));
  }
  double share = 0;
  for (const Plan& plan : plans_) {
    if (plan.possible) share += std::exp(plan.logCount - logAll);
  }
  return share;
}

DrawResult UniformSeating::draw(FairRandom& random, long long maxDraws,
                                const std::function<void()>& between) const {
  DrawResult result;
  result.brokenCount.assign(judge_.ruleCount(), 0);
  result.seating = draw_.seated;
  if (weights_.empty() || weights_.back() <= 0) {
    result.outcome = DrawOutcome::NoSeating;
    return result;
  }
  const bool several = plans_.size() > 1;
  for (long long n = 0; n < maxDraws; ++n) {
    if (between && n > 0 && n % 65536 == 0) between();
    ++result.wholeDraws;
    std::size_t chosen = 0;
    if (several) {
      // A number in [0, total) with 53 bits: the plans' weights as closely as doubles hold them.
      const double at =
          static_cast<double>(random.next() >> 11) * 0x1.0p-53 * weights_.back();
      while (chosen + 1 < weights_.size() && weights_[chosen] <= at) ++chosen;
    }
    const Plan& plan = plans_[chosen];
    const SeatAlternative& alternative = draw_.alternatives[chosen];
    Seating seating = draw_.seated;
    SeatMask free = draw_.freeSeats;
    bool kept = true;
    for (int k : plan.order) {
      const SeatMask open = plan.proposal[k] & free;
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
        kept = false;
        break;
      }
      if (seat == lastSeat_[k]) broken = moveRule_;
      for (const Partner& partner : partners_[k]) {
        if (broken >= 0) break;
        const int other = seating[partner.student];
        if (other < 0) continue;
        switch (partner.kind) {
          case Partner::Near:
            if (seatDistance(seat, other) > partner.distance) broken = partner.rule;
            break;
          case Partner::Apart:
            if (seatDistance(seat, other) <= partner.distance) broken = partner.rule;
            break;
          case Partner::LastNeighbour:
            if (sideBySide(seat, other)) broken = partner.rule;
            break;
        }
      }
      if (broken >= 0) {
        ++result.brokenCount[broken];
        kept = false;
        break;
      }
    }
    if (!kept || !judge_.keepsAll(seating)) continue;
    bool earlier = false;
    for (std::size_t q = 0; q < chosen && !earlier; ++q) {
      earlier = plans_[q].possible && fits(draw_.alternatives[q], seating);
    }
    if (earlier) continue;
    result.outcome = DrawOutcome::Drawn;
    result.seating = seating;
    return result;
  }
  result.outcome = DrawOutcome::OutOfDraws;
  return result;
}

}  // namespace mixdesk
