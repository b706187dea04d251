// The uniform draw under a boy/girl pattern: every seating the pattern allows (an empty
// seat or a student of no recorded sex may part two boys) drawn equally often, checked
// against seatings this test counts by itself; and the draw journalled and replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "commands/verify.h"
#include "frontends/scripted_front_end.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "rules/rules_file.h"
#include "seatchange/fair_draw.h"
#include "seatchange/seat_change.h"
#include "services/clock.h"
#include "support/seat_change_state.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::numberedClass;
using testing::WorkDirectory;
using testing::writeBytes;

constexpr int kBoy = 1, kGirl = 2;

std::set<int> allClosedBut(const std::set<int>& open) {
  std::set<int> closed;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (!open.count(seat)) closed.insert(seat);
  }
  return closed;
}

// The chi-squared value that a uniform draw exceeds once in a thousand times, for df
// degrees of freedom (Wilson and Hilferty's cube-root approximation, within 1 % here).
double chiSquaredLimit(double df) {
  const double z = 3.0902;  // the 0.999 quantile of the normal distribution
  const double a = 2 / (9 * df);
  return df * std::pow(1 - a + z * std::sqrt(a), 3);
}

// This test's own reading of each pattern in the room of the open seats (7 seats a row):
// no two boys or two girls side by side (alternate), nor in front or behind either
// (checkerboard), nor at one desk (pairs: the used columns two by two from the left, an
// odd last one single); columns: boys all on the used columns of one parity, girls on the
// others.
bool keepsPattern(const std::string& pattern, const std::set<int>& open,
                  const std::map<int, int>& sexAt) {
  auto sex = [&](int seat) { return sexAt.count(seat) ? sexAt.at(seat) : 0; };
  auto same = [&](int a, int b) {
    return open.count(a) && open.count(b) && sex(a) != 0 && sex(a) == sex(b);
  };
  std::vector<int> columns;
  for (int seat : open) {
    if (std::find(columns.begin(), columns.end(), seat % 7) == columns.end()) {
      columns.push_back(seat % 7);
    }
  }
  std::sort(columns.begin(), columns.end());
  auto place = [&](int seat) {
    return static_cast<int>(std::find(columns.begin(), columns.end(), seat % 7) - columns.begin());
  };
  std::set<int> boysParity, girlsParity;
  for (int seat : open) {
    const bool lastInRow = seat % 7 == 6;
    if (pattern == "alternate" || pattern == "checkerboard") {
      if (!lastInRow && same(seat, seat + 1)) return false;
    }
    if (pattern == "checkerboard" && same(seat, seat + 7)) return false;
    if (pattern == "pairs" && place(seat) % 2 == 0 &&
        place(seat) + 1 < static_cast<int>(columns.size()) &&
        same(seat, seat - seat % 7 + columns[place(seat) + 1])) {
      return false;
    }
    if (sex(seat) == kBoy) boysParity.insert(place(seat) % 2);
    if (sex(seat) == kGirl) girlsParity.insert(place(seat) % 2);
  }
  if (pattern == "columns") {
    if (boysParity.size() > 1 || girlsParity.size() > 1) return false;
    if (!boysParity.empty() && boysParity == girlsParity) return false;
  }
  return true;
}

struct PatternCase {
  const char* pattern;
  const char* moreRules;
  std::set<int> open;
  std::vector<int> sexes;  // of students 1, 2, ...: 1 boy, 2 girl, 0 none recorded
  int frontOnly = 0;       // a student the rules keep to the first row (0: none)
  int counters = 0;        // counters 1..counters drawn
};

void PrintTo(const PatternCase& c, std::ostream* out) {
  *out << c.pattern << ", " << c.open.size() << " seats, " << c.sexes.size() << " students";
}

// Each case: every seating of the students over the open seats that keeps the pattern
// (and the front row), counted here, against the draws of counters 1..n (about 20 for
// each seating). Every one of them occurs, no other does, and the counts pass a
// chi-squared test against equal shares. The colourings' way ("uniform-1", "uniform-2")
// reaches only some: in the 2 x 3 checkerboard 72 of the 112, and under alternate no
// seating where seat 1 is empty between two boys. Seats 2 and 9 of these rooms are single
// desks under pairs.
const std::set<int> kRoom2x3 = {0, 1, 2, 7, 8, 9};
const std::set<int> kRoom3x3 = {0, 1, 2, 7, 8, 9, 14, 15, 16};
const char* const kFront = "[[front]]\nstudents = [1]\nrows = 1\n";
const PatternCase kCases[] = {
    {"alternate", "", kRoom2x3, {kBoy, kGirl, kBoy, 0}, 0, 5280},
    {"checkerboard", "", kRoom2x3, {kBoy, kGirl, kBoy, kGirl}, 0, 2800},
    {"checkerboard", "", kRoom3x3, {kBoy, kGirl, kBoy, kGirl}, 0, 27200},
    {"checkerboard", kFront, kRoom3x3, {kBoy, kGirl, kBoy, 0}, 1, 14280},
    {"pairs", "", kRoom2x3, {kBoy, kBoy, kBoy, kGirl}, 0, 5400},
    {"pairs", "", kRoom2x3, {kBoy, kGirl, kBoy, 0}, 0, 6240},
    {"columns", "", kRoom2x3, {kBoy, kGirl, kBoy, 0}, 0, 1920},
};

class PatternDraw : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternDraw, EverySeatingThePatternAllowsIsDrawnEquallyOften) {
  {
    const PatternCase& c = GetParam();
    SCOPED_TRACE(std::string(c.pattern) + " " + c.moreRules + std::to_string(c.open.size()));
    WorkDirectory directory;
    writeBytes(kRulesFileName,
               std::string("[seating]\nboys_and_girls = \"") + c.pattern + "\"\n" + c.moreRules);
    const int n = static_cast<int>(c.sexes.size());
    ProgramState loaded;
    testing::loadState(loaded, 1, allClosedBut(c.open), numberedClass(n));
    for (int k = 1; k <= n; ++k) {
      loaded.seatOf[k] = -1;
      loaded.sex[k] = static_cast<unsigned char>(c.sexes[k - 1]);
    }
    SeatChangeRules rules(loaded);
    ASSERT_TRUE(rules.inForce());
    // Every seating allowed, by this test's reading.
    std::set<std::vector<int>> allowed;
    std::vector<int> seats(c.open.begin(), c.open.end());
    std::vector<int> chosen(static_cast<std::size_t>(n));
    std::function<void(int)> place = [&](int k) {
      if (k == n) {
        std::map<int, int> sexAt;
        for (int j = 0; j < n; ++j) sexAt[chosen[j]] = c.sexes[j];
        const bool inFront = c.frontOnly == 0 || chosen[c.frontOnly - 1] / 7 == 0;
        if (inFront && keepsPattern(c.pattern, c.open, sexAt)) {
          allowed.insert(chosen);
        }
        return;
      }
      for (int seat : seats) {
        if (std::find(chosen.begin(), chosen.begin() + k, seat) != chosen.begin() + k) continue;
        chosen[k] = seat;
        place(k + 1);
      }
    };
    place(0);
    std::map<std::vector<int>, int> counts;
    for (int counter = 1; counter <= c.counters; ++counter) {
      ProgramState state = loaded;
      state.runCounter = static_cast<float>(counter);
      ScriptedConsole sc;
      startRules(sc.console, state, rules);
      FairDraw draw(state, rules);
      ASSERT_TRUE(draw.drawGeneral(state)) << "counter " << counter;
      std::vector<int> seating;
      for (int k = 1; k <= n; ++k) seating.push_back(static_cast<int>(state.seatOf[k]));
      ++counts[seating];
    }
    for (const auto& [seating, count] : counts) EXPECT_TRUE(allowed.count(seating));
    const double expected = static_cast<double>(c.counters) / static_cast<double>(allowed.size());
    double chiSquared = 0;
    int missing = 0;
    for (const std::vector<int>& seating : allowed) {
      const int count = counts.count(seating) ? counts[seating] : 0;
      missing += count == 0;
      chiSquared += (count - expected) * (count - expected) / expected;
    }
    EXPECT_EQ(missing, 0) << "of " << allowed.size();
    const double limit = chiSquaredLimit(static_cast<double>(allowed.size()) - 1);
    EXPECT_LT(chiSquared, limit) << allowed.size() << " seatings";
    RecordProperty(std::string("chiSquared ") + c.pattern + " " + std::to_string(c.counters),
                   std::to_string(chiSquared) + " of " + std::to_string(limit) + ", " +
                       std::to_string(allowed.size()) + " seatings");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PatternDraw, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PatternCase>& info) {
                           return std::string(info.param.pattern) + "_" +
                                  std::to_string(info.index);
                         });

// A seat change under checkerboard is journalled as "uniform-3" and verify replays it;
// the same record named "uniform-2" does not replay (that name draws the colourings' way),
// and a class under columns, drawn as before, is still journalled "uniform-1".
TEST(PatternDrawJournal, TheLabellingDrawIsJournalledAndReplayed) {
  for (const char* pattern : {"checkerboard", "columns"}) {
    SCOPED_TRACE(pattern);
    WorkDirectory directory;
    setClockForTesting([] { return ClockReading{2026, 4, 1, 9, 0, 0, 0}; });
    std::set<int> open;
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 6; ++column) open.insert(row * 7 + column);
    writeBytes(kLayoutFileName, testing::layoutFileBytes(9, allClosedBut(open)));
    writeBytes(kRosterFileName, testing::rosterFileBytes(numberedClass(14)));
    // 番号,氏名,よみ,性別,欠番, then k,生徒k,,男 or 女 (odd numbers boys; 14 none).
    std::string details =
        "\xE7\x95\xAA\xE5\x8F\xB7,\xE6\xB0\x8F\xE5\x90\x8D,\xE3\x82\x88\xE3\x81\xBF,"
        "\xE6\x80\xA7\xE5\x88\xA5,\xE6\xAC\xA0\xE7\x95\xAA\r\n";
    for (int k = 1; k <= 14; ++k) {
      details += std::to_string(k) + ",\xE7\x94\x9F\xE5\xBE\x92" + std::to_string(k) + ",," +
                 (k == 14      ? ""
                  : k % 2 == 1 ? "\xE7\x94\xB7"
                               : "\xE5\xA5\xB3") +
                 ",\r\n";
    }
    writeBytes("SEITO.CSV", details);
    writeBytes(kRulesFileName, std::string("[seating]\nboys_and_girls = \"") + pattern + "\"\n");
    ScriptedConsole sc;
    ProgramState state;
    sc.frontEnd.type("\r999\r ");
    ASSERT_EQ(seatChange(sc.console, state), Screen::End);
    const std::vector<JournalLine> lines = readJournal(kJournalFileName);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].record);
    const bool labelled = std::string(pattern) == "checkerboard";
    EXPECT_EQ(lines[0].record->draw, labelled ? "uniform-3" : "uniform-1");
    const std::string report = testing::readBytes(kReportFileName);
    const Verification verification = verifySeatChange(*lines[0].record, report);
    EXPECT_TRUE(verification.differences.empty())
        << (verification.differences.empty() ? "" : verification.differences.front());
    if (labelled) {
      JournalRecord renamed = *lines[0].record;
      renamed.draw = "uniform-2";
      EXPECT_FALSE(verifySeatChange(renamed, report).differences.empty());
    }
    setClockForTesting({});
  }
}

}  // namespace
}  // namespace mixdesk
