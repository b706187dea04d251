#include "rules/pattern_labelling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace mixdesk {
namespace {

std::uint64_t seatsOf(const std::vector<int>& seats) {
  std::uint64_t mask = 0;
  for (int seat : seats) mask |= std::uint64_t{1} << seat;
  return mask;
}

// Every labelling of the free seats with the wanted numbers that keeps the pairs, by
// trying each of the 3^n.
std::set<std::pair<std::uint64_t, std::uint64_t>> everyLabelling(const LabellingRoom& room) {
  std::vector<int> free;
  for (int seat = 0; seat < 56; ++seat) {
    if ((room.freeSeats >> seat) & 1) free.push_back(seat);
  }
  std::set<std::pair<std::uint64_t, std::uint64_t>> all;
  long long ways = 1;
  for (std::size_t i = 0; i < free.size(); ++i) ways *= 3;
  for (long long n = 0; n < ways; ++n) {
    std::uint64_t boys = 0, girls = 0;
    long long rest = n;
    for (int seat : free) {
      if (rest % 3 == 1) boys |= std::uint64_t{1} << seat;
      if (rest % 3 == 2) girls |= std::uint64_t{1} << seat;
      rest /= 3;
    }
    if (std::popcount(boys) != room.boys || std::popcount(girls) != room.girls) continue;
    const std::uint64_t allBoys = boys | room.heldBoys, allGirls = girls | room.heldGirls;
    bool keeps = true;
    for (auto [a, b] : room.pairs) {
      const std::uint64_t both = (std::uint64_t{1} << a) | (std::uint64_t{1} << b);
      keeps = keeps && (allBoys & both) != both && (allGirls & both) != both;
    }
    if (keeps) all.insert({boys, girls});
  }
  return all;
}

// Side by side and in front or behind, over the given seats.
std::vector<std::pair<int, int>> checkerboardPairs(const std::vector<int>& seats) {
  std::vector<std::pair<int, int>> pairs;
  const std::set<int> open(seats.begin(), seats.end());
  for (int seat : seats) {
    if (seat % 7 != 6 && open.count(seat + 1)) pairs.emplace_back(seat, seat + 1);
    if (open.count(seat + 7)) pairs.emplace_back(seat, seat + 7);
  }
  return pairs;
}

// A table of small rooms: the labellings drawn and kept are exactly those with the
// wanted numbers that keep the pairs, each about as often (chi-squared, the 0.999 limit),
// with held seats keeping their label and a pair reaching across a closed column; a room
// with none says so.
TEST(PatternLabelling, KeepsEveryLabellingWithTheNumbersEquallyOften) {
  const std::vector<int> square = {0, 1, 7, 8};
  const std::vector<int> block = {0, 1, 2, 7, 8, 9, 14, 15, 16};
  struct Case {
    LabellingRoom room;
    std::size_t labellings;  // counted by hand, and by everyLabelling
    double limit;            // chi-squared at 0.999 for labellings - 1 degrees of freedom
  };
  const std::vector<Case> cases = {
      // Two boys on one diagonal of the square, or one beside an empty seat: 2 + 4 x 0.
      {{checkerboardPairs(square), seatsOf(square), 0, 0, 2, 0}, 2, 10.83},
      // A boy and a girl: any two seats, 4 x 3 = 12 (they may sit side by side).
      {{checkerboardPairs(square), seatsOf(square), 0, 0, 1, 1}, 12, 31.26},
      // A boy held at seat 0: a free boy only at 8, a girl anywhere else but his seat.
      {{checkerboardPairs(block), seatsOf({1, 2, 7, 8}), seatsOf({0}), 0, 1, 1}, 0, 0},
      // A desk across a closed column (seats 0 and 2), and a girl held at seat 2.
      {{{{0, 2}, {7, 9}}, seatsOf({0, 7, 9}), 0, seatsOf({2}), 1, 1}, 0, 0},
      // Three boys in the checkerboard square: never.
      {{checkerboardPairs(square), seatsOf(square), 0, 0, 3, 0}, 0, 0},
      // The 3 x 3 block, 2 boys and 2 girls: many labellings, some parted by empty seats.
      {{checkerboardPairs(block), seatsOf(block), 0, 0, 2, 2}, 0, 0},
  };
  for (const Case& c : cases) {
    const std::set<std::pair<std::uint64_t, std::uint64_t>> all = everyLabelling(c.room);
    if (c.labellings > 0) {
      EXPECT_EQ(all.size(), c.labellings);
    }
    const PatternLabelling labelling(c.room);
    SCOPED_TRACE(all.size());
    EXPECT_EQ(labelling.possible(), !all.empty());
    if (all.empty()) continue;
    FairRandom random(SeedMaker().add("labelling test").add(all.size()).seed());
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> counts;
    const int wanted = 200 * std::max(static_cast<int>(all.size()), 20);
    const double expected = static_cast<double>(wanted) / static_cast<double>(all.size());
    int kept = 0, tries = 0;
    while (kept < wanted) {
      SeatLabels labels;
      ++tries;
      if (!labelling.draw(random, labels)) continue;
      ++kept;
      ++counts[{labels.boys, labels.girls}];
      EXPECT_TRUE(all.count({labels.boys, labels.girls}));
    }
    // The weights make the wanted numbers usual: here at least one labelling in 8 has them.
    EXPECT_LT(tries, 8 * kept);
    double chiSquared = 0;
    for (const auto& labels : all) {
      const double count = counts.count(labels) ? counts[labels] : 0;
      chiSquared += (count - expected) * (count - expected) / expected;
    }
    const double df = static_cast<double>(all.size()) - 1;
    const double limit =
        c.limit > 0 ? c.limit
                    : df * std::pow(1 - 2 / (9 * df) + 3.0902 * std::sqrt(2 / (9 * df)), 3);
    EXPECT_LT(chiSquared, limit);
    // And the count it gives from the share kept is the number of labellings.
    const double count = std::exp(labelling.logCountPerKept()) * kept / tries;
    EXPECT_NEAR(count / static_cast<double>(all.size()), 1.0, 0.1);
  }
}

}  // namespace
}  // namespace mixdesk
