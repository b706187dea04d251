#include "seatchange/fair_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands/verify.h"
#include "frontends/scripted_front_end.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "rules/rules_file.h"
#include "seatchange/board.h"
#include "seatchange/seat_change.h"
#include "services/clock.h"
#include "support/fixed_clock.h"
#include "support/seat_change_state.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::numberedClass;
using testing::reveal;
using testing::WorkDirectory;
using testing::writeBytes;

int distanceOf(int a, int b) {
  return std::max(std::abs(a / 7 - b / 7), std::abs(a % 7 - b % 7));
}

// Every seat closed but these.
std::set<int> allClosedBut(const std::set<int>& open) {
  std::set<int> closed;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (!open.count(seat)) closed.insert(seat);
  }
  return closed;
}

// The seats of students 1..n after the uniform general draw of one counter (nobody at the
// front), empty when none kept the rules.
struct SmallDraws {
  ProgramState loaded;
  std::vector<int> seatsFor(SeatChangeRules& rules, float counter, int students) {
    ProgramState state = loaded;
    state.runCounter = counter;
    ScriptedConsole sc;
    startRules(sc.console, state, rules);
    FairDraw draw(state, rules);
    if (!draw.drawGeneral(state)) return {};
    std::vector<int> seats;
    for (int k = 1; k <= students; ++k) seats.push_back(static_cast<int>(state.seatOf[k]));
    return seats;
  }
};

// Four students in the six seats of the first two rows' left three columns, drawn once for
// every counter 1..32766: each seating the rules allow occurs, no other does, and the
// counts pass a chi-squared test against equal shares (below the 0.999 quantile of the
// distribution with one degree of freedom fewer than there are seatings).
//
// "apart": 1 and 2 kept apart (at distance 1). Of the 360 seatings 96 keep the rule (1 and
// 2 two columns apart, 8 ways; the others 12); expected 341.3 each, 95 degrees of freedom,
// the 0.999 quantile 143.3; the draw gives 92.3 (p = 0.56).
//
// "checkerboard": students 1 and 3 boys, 2 and 4 girls: boys sit on one colour of the
// board and girls on the other, the colouring drawn with the weight of the seatings it
// allows; 72 such seatings (two colourings, 6 x 6 ways each); 71 degrees of freedom, the
// 0.999 quantile 113.6; the draw gives 67.8 (p = 0.59). The rule itself also allows
// seatings off the colouring where an empty seat parts two boys, such as boys in seats 0
// and 9: the colourings' way ("uniform-1", "uniform-2"), which this test runs, does not
// draw those; the labellings' way ("uniform-3", pattern_draw_test.cpp) does.
//
// The quantiles and p are computed from the chi-squared distribution function (the
// regularized incomplete gamma function: 143.34 and 0.559; 113.58 and 0.586). 92.3 and
// 67.8 are the recorded chiSquared of a run at commit 2f6ce97, when each case was a test of
// its own (the figures first written at e96148b and 21bcbd8); the property is now
// chiSquared.apart and chiSquared.checkerboard.
TEST(FairDraw, EverySeatingTheRulesAllowIsEquallyLikely) {
  struct Case {
    const char* name;
    const char* rules;
    bool boysAndGirls;  // odd numbers boys, even numbers girls
    bool (*allowed)(int a, int b, int c, int d);
    std::size_t seatings;
    double quantile;
  };
  const Case cases[] = {
      {"apart", "[[apart]]\nstudents = [1, 2]\ndistance = 1\n", false,
       [](int a, int b, int, int) { return distanceOf(a, b) > 1; }, 96, 143.3},
      {"checkerboard", "[seating]\nboys_and_girls = \"checkerboard\"\n", true,
       [](int a, int b, int c, int d) {
         auto colour = [](int seat) { return (seat / 7 + seat % 7) % 2; };
         return colour(a) == colour(c) && colour(b) == colour(d) && colour(a) != colour(b);
       },
       72, 113.6},
  };
  const std::vector<int> open = {0, 1, 2, 7, 8, 9};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    WorkDirectory directory;
    writeBytes(kRulesFileName, each.rules);
    SmallDraws draws;
    testing::loadState(draws.loaded, 1, allClosedBut({0, 1, 2, 7, 8, 9}), numberedClass(4));
    // The way "uniform-1" and "uniform-2" records drew a pattern, which verify replays.
    draws.loaded.patternAsParts = true;
    for (int k = 1; k <= 4; ++k) {
      draws.loaded.seatOf[k] = -1;
      if (each.boysAndGirls) draws.loaded.sex[k] = k % 2 == 1 ? 1 : 2;
    }
    SeatChangeRules rules(draws.loaded);
    ASSERT_TRUE(rules.inForce());
    std::map<std::vector<int>, int> counts;
    for (int counter = 1; counter <= 32766; ++counter) {
      std::vector<int> seats = draws.seatsFor(rules, static_cast<float>(counter), 4);
      ASSERT_EQ(seats.size(), 4u) << "counter " << counter;
      ++counts[seats];
    }
    std::set<std::vector<int>> allowed;
    for (int a : open)
      for (int b : open)
        for (int c : open)
          for (int d : open) {
            if (std::set<int>{a, b, c, d}.size() == 4 && each.allowed(a, b, c, d)) {
              allowed.insert({a, b, c, d});
            }
          }
    ASSERT_EQ(allowed.size(), each.seatings);
    const double expected = 32766.0 / static_cast<double>(each.seatings);
    double chiSquared = 0;
    for (const std::vector<int>& seating : allowed) {
      const int count = counts.count(seating) ? counts[seating] : 0;
      EXPECT_GT(count, 0);
      chiSquared += (count - expected) * (count - expected) / expected;
    }
    for (const auto& [seating, count] : counts) EXPECT_TRUE(allowed.count(seating));
    EXPECT_LT(chiSquared, each.quantile);
    RecordProperty(std::string("chiSquared.") + each.name, std::to_string(chiSquared));
  }
}

// Four students all side by side (one square of 2 x 2 seats) in a class of 40: about one
// uniform seating in 9,500 keeps the rule, and every counter finds one; the same counter
// gives the same seats.
TEST(FairDraw, FourNearEachOtherAreFoundForEveryCounter) {
  WorkDirectory directory;
  writeBytes(kRulesFileName, "[[near]]\nstudents = [1, 2, 3, 4]\ndistance = 1\n");
  SmallDraws draws;
  testing::loadState(draws.loaded, 1, {}, numberedClass(40));
  for (int k = 1; k <= 40; ++k) draws.loaded.seatOf[k] = -1;
  SeatChangeRules rules(draws.loaded);
  ASSERT_TRUE(rules.inForce());
  std::set<std::vector<int>> different;
  for (int counter = 1; counter <= 60; ++counter) {
    const std::vector<int> seats = draws.seatsFor(rules, static_cast<float>(counter), 40);
    ASSERT_EQ(seats.size(), 40u) << "counter " << counter;
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) EXPECT_LE(distanceOf(seats[a], seats[b]), 1);
    EXPECT_EQ(std::set<int>(seats.begin(), seats.end()).size(), 40u);
    different.insert(seats);
    if (counter <= 3) {
      EXPECT_EQ(draws.seatsFor(rules, static_cast<float>(counter), 40), seats);
    }
  }
  EXPECT_EQ(different.size(), 60u);
}

// The seed changes with the counter, a name and the rules.
TEST(FairDraw, TheSeedComesFromTheCounterTheClassAndTheRules) {
  ProgramState state;
  testing::loadState(state, 5, {}, numberedClass(10));
  state.rulesInForce = "[]";
  const std::uint64_t seed = uniformDrawSeed(state);
  EXPECT_EQ(uniformDrawSeed(state), seed);
  ProgramState other = state;
  other.runCounter = 6;
  EXPECT_NE(uniformDrawSeed(other), seed);
  other = state;
  other.fullName[3] += "X";
  EXPECT_NE(uniformDrawSeed(other), seed);
  other = state;
  other.rulesInForce = "[{}]";
  EXPECT_NE(uniformDrawSeed(other), seed);
  other = state;
  other.layoutMap[20] = 20;
  EXPECT_NE(uniformDrawSeed(other), seed);
}

// Under rules the front requesters keep them too: two requesters kept near each other sit
// side by side (or one behind the other) in the front slots, each seat drawn among those
// that keep the rule with the requesters before; a student kept to the back rows is
// refused at the front prompt like a student already seated.
TEST(FairDraw, TheFrontLotteryKeepsTheRules) {
  WorkDirectory directory;
  writeBytes(kRulesFileName,
             "[[near]]\nstudents = [1, 2]\ndistance = 1\n[[back]]\nstudents = [3]\nrows = 2\n");
  std::set<std::pair<int, int>> pairs;
  for (int counter = 1; counter <= 40; ++counter) {
    writeBytes(kLayoutFileName, testing::layoutFileBytes(counter, {}));
    writeBytes(kRosterFileName, testing::rosterFileBytes(numberedClass(12)));
    ScriptedConsole sc;
    ProgramState state;
    // 3 is typed first and refused without a question; then 1 and 2.
    sc.frontEnd.type("2\r3\r" + reveal(1) + reveal(2) + "999\r ");
    Screen next = Screen::SettingsMenu;
    try {
      next = seatChange(sc.console, state);
    } catch (const std::exception&) {
      ADD_FAILURE() << sc.console.model().dumpText();
      return;
    }
    ASSERT_EQ(next, Screen::End) << "counter " << counter;
    ASSERT_EQ(sc.console.model().queuedKeys(), 0u);
    EXPECT_EQ(state.frontStudent[1], 1);
    EXPECT_EQ(state.frontStudent[2], 2);
    const int a = static_cast<int>(state.seatOf[1]), b = static_cast<int>(state.seatOf[2]);
    EXPECT_LE(distanceOf(a, b), 1) << "counter " << counter;
    EXPECT_GE(state.seatOf[3], 42);
    pairs.insert({a, b});
  }
  // The nine front seats hold 40 ordered pairs of neighbours; 40 seat changes reach many.
  EXPECT_GT(pairs.size(), 15u);
}

// A class of 20 (odd numbers boys) in the first six rows: checkerboard, groups of 2 x 2
// desks with boys and girls in each, four leaders in four groups, student 20 vacant; every
// draw keeps it as this test's own code judges it, and 20 gets no seat.
TEST(FairDraw, PatternsGroupsAndVacantNumbersAreKept) {
  WorkDirectory directory;
  writeBytes(kRulesFileName,
             "[seating]\nboys_and_girls = \"checkerboard\"\n[groups]\nrows = 2\ncolumns = 2\n"
             "mixed = true\n[[spread]]\nstudents = [1, 4, 7, 10]\n");
  std::set<int> closed;
  for (int seat = 42; seat < 56; ++seat) closed.insert(seat);
  SmallDraws draws;
  testing::loadState(draws.loaded, 1, closed, numberedClass(20));
  for (int k = 1; k <= 20; ++k) {
    draws.loaded.seatOf[k] = -1;
    draws.loaded.sex[k] = k % 2 == 1 ? 1 : 2;
  }
  draws.loaded.vacant[20] = true;
  draws.loaded.anyVacant = true;
  SeatChangeRules rules(draws.loaded);
  ASSERT_TRUE(rules.inForce());
  auto group = [](int seat) { return (seat / 7) / 2 * 4 + (seat % 7) / 2; };
  for (int counter = 1; counter <= 40; ++counter) {
    const std::vector<int> seats = draws.seatsFor(rules, static_cast<float>(counter), 20);
    ASSERT_EQ(seats.size(), 20u) << "counter " << counter;
    EXPECT_EQ(seats[19], -1);
    std::map<int, int> sexAt;
    std::map<int, std::set<int>> sexesOf;
    std::map<int, int> sizeOf;
    for (int k = 1; k <= 19; ++k) {
      sexAt[seats[k - 1]] = k % 2 == 1 ? 1 : 2;
      sexesOf[group(seats[k - 1])].insert(k % 2);
      ++sizeOf[group(seats[k - 1])];
    }
    for (const auto& [seat, sex] : sexAt) {
      for (int next : {seat + 1, seat + 7}) {
        const bool beside = next == seat + 7 || next % 7 != 0;
        if (beside && sexAt.count(next)) {
          EXPECT_NE(sexAt[next], sex) << seat << " " << next;
        }
      }
    }
    for (const auto& [g, size] : sizeOf) {
      if (size >= 2) {
        EXPECT_EQ(sexesOf[g].size(), 2u) << "group " << g;
      }
    }
    EXPECT_EQ(
        (std::set<int>{group(seats[0]), group(seats[3]), group(seats[6]), group(seats[9])}.size()),
        4u);
  }
}

}  // namespace
}  // namespace mixdesk

namespace mixdesk {
namespace {

// Desk pairs in the first four rows' six left columns: 12 desks, too many to list their
// phases, and one boy and one girl. The rule allows all 24 x 23 = 552 seatings (a boy and
// a girl may share a desk). A seating leaves 10 desks without a boy or girl, or 11 when
// the two share one, so it comes from 2^10 or 2^11 choices of phases: kept with the chance
// that evens that out, every seating occurs about as often. Over every counter 1..32766
// the counts pass a chi-squared test against equal shares (551 degrees of freedom, the
// 0.999 quantile 659.3); keeping each once as often as the phases give it would count the
// 24 shared desks double (about 1,400 more). And the draw needs hardly a second whole
// draw, where keeping a seating only when all its empty desks had phase 0 needs about
// 1,000 for one.
TEST(FairDraw, DrawnPhasesOfEmptyDesksAreEvenedOut) {
  WorkDirectory directory;
  writeBytes(kRulesFileName, "[seating]\nboys_and_girls = \"pairs\"\n");
  std::set<int> open;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 6; ++column) open.insert(row * 7 + column);
  SmallDraws draws;
  testing::loadState(draws.loaded, 1, allClosedBut(open), numberedClass(2));
  for (int k = 1; k <= 2; ++k) {
    draws.loaded.seatOf[k] = -1;
    draws.loaded.sex[k] = static_cast<unsigned char>(k);
  }
  // The way "uniform-2" records drew a pattern, which verify replays.
  draws.loaded.patternAsParts = true;
  SeatChangeRules rules(draws.loaded);
  ASSERT_TRUE(rules.inForce());
  std::map<std::vector<int>, int> counts;
  long long wholeDraws = 0;
  for (int counter = 1; counter <= 32766; ++counter) {
    ProgramState state = draws.loaded;
    state.runCounter = static_cast<float>(counter);
    ScriptedConsole sc;
    startRules(sc.console, state, rules);
    FairDraw draw(state, rules);
    ASSERT_TRUE(draw.drawGeneral(state)) << "counter " << counter;
    EXPECT_TRUE(state.drewPhases);
    wholeDraws += state.wholeDraws;
    ++counts[{static_cast<int>(state.seatOf[1]), static_cast<int>(state.seatOf[2])}];
  }
  EXPECT_LT(wholeDraws, 2 * 32766);
  ASSERT_EQ(counts.size(), 552u);
  const double expected = 32766.0 / 552;
  double chiSquared = 0;
  for (const auto& [seating, count] : counts) {
    EXPECT_TRUE(open.count(seating[0]) && open.count(seating[1]) && seating[0] != seating[1]);
    chiSquared += (count - expected) * (count - expected) / expected;
  }
  EXPECT_LT(chiSquared, 659.3);
  RecordProperty("chiSquared", std::to_string(chiSquared));
}

// A seat change whose draw drew the phases is journalled as "uniform-2" and verify
// replays it; one made the first uniform draw's way ("uniform-1": kept only when the
// empty desks had phase 0) is replayed that way, so records made before still verify.
TEST(FairDraw, BothWaysWithDrawnPhasesAreJournalledAndReplayed) {
  for (const bool first : {false, true}) {
    WorkDirectory directory;
    testing::FixedClock clock({2026, 4, 1, 9, 0, 0, 0});
    std::set<int> open;
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 6; ++column) open.insert(row * 7 + column);
    writeBytes(kLayoutFileName, testing::layoutFileBytes(9, allClosedBut(open)));
    writeBytes(kRosterFileName, testing::rosterFileBytes(numberedClass(10)));
    // 番号,氏名,よみ,性別,欠番, then k,生徒k,,男 or 女, (odd numbers boys).
    std::string details =
        "\xE7\x95\xAA\xE5\x8F\xB7,\xE6\xB0\x8F\xE5\x90\x8D,\xE3\x82\x88\xE3\x81\xBF,"
        "\xE6\x80\xA7\xE5\x88\xA5,\xE6\xAC\xA0\xE7\x95\xAA\r\n";
    for (int k = 1; k <= 10; ++k) {
      details += std::to_string(k) + ",\xE7\x94\x9F\xE5\xBE\x92" + std::to_string(k) + ",," +
                 (k % 2 == 1 ? "\xE7\x94\xB7" : "\xE5\xA5\xB3") + ",\r\n";
    }
    writeBytes("SEITO.CSV", details);
    writeBytes(kRulesFileName, "[seating]\nboys_and_girls = \"pairs\"\n");
    ScriptedConsole sc;
    ProgramState state;
    state.phasesAsUniform1 = first;
    // Both are the ways records drew a pattern before "uniform-3".
    state.patternAsParts = true;
    sc.frontEnd.type("\r999\r ");
    ASSERT_EQ(seatChange(sc.console, state), Screen::End);
    const std::vector<JournalLine> lines = readJournal(kJournalFileName);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].record);
    EXPECT_EQ(lines[0].record->draw, first ? "uniform-1" : "uniform-2");
    const Verification verification =
        verifySeatChange(*lines[0].record, testing::readBytes(kReportFileName));
    EXPECT_TRUE(verification.differences.empty())
        << (verification.differences.empty() ? "" : verification.differences.front());
  }
}

}  // namespace
}  // namespace mixdesk
