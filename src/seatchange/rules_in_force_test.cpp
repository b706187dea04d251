// Known answers: 48, 32, 37, 7, 53 are the general lottery's known answer (counter 1,
// recomputed by tests/support/lottery_model.py); the other tests judge the seats by the
// rules' own definitions written here (distance = the larger of the row and column
// differences) or compare a run under rules with one without; the screen texts are the
// screens' own words (seatchange/rules_in_force.cpp).
#include "seatchange/rules_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontends/scripted_front_end.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "rules/rules_file.h"
#include "seatchange/board.h"
#include "seatchange/front_lottery.h"
#include "seatchange/general_lottery.h"
#include "seatchange/report.h"
#include "seatchange/seat_change.h"
#include "services/fatal.h"
#include "services/termination.h"
#include "support/seat_change_state.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::closableSeats;
using testing::layoutFileBytes;
using testing::numberedClass;
using testing::readBytes;
using testing::reveal;
using testing::rosterFileBytes;
using testing::utf8;
using testing::WorkDirectory;
using testing::writeBytes;

// Seats by attendance number, 1-based (index 0 unused).
using Seats = std::vector<int>;

int rowOf(int seat) {
  return seat / 7;
}
int columnOf(int seat) {
  return seat % 7;
}
int distance(int a, int b) {
  return std::max(std::abs(rowOf(a) - rowOf(b)), std::abs(columnOf(a) - columnOf(b)));
}
bool pairwise(const Seats& seats, const std::vector<int>& students,
              const std::function<bool(int)>& keeps) {
  for (std::size_t i = 0; i < students.size(); ++i) {
    for (std::size_t j = i + 1; j < students.size(); ++j) {
      if (!keeps(distance(seats[students[i]], seats[students[j]]))) return false;
    }
  }
  return true;
}

// Seat changes run from files in a work directory on a fixed clock; keys: nobody wants a
// front seat, then everybody is revealed at once.
struct RulesSeatChangeTest : ::testing::Test {
  WorkDirectory directory;
  void SetUp() override {
    setClockForTesting([] { return ClockReading{2024, 4, 8, 10, 15, 42, 50}; });
  }
  void TearDown() override { setClockForTesting({}); }
  void files(int counter, const std::set<int>& closed, int students) {
    writeBytes(kLayoutFileName, layoutFileBytes(counter, closed));
    writeBytes(kRosterFileName, rosterFileBytes(numberedClass(students)));
  }
  // One seat change; the seats of students 1..n when it ended, empty when refused.
  Seats run(const std::string& keys, int students, std::string* screen = nullptr) {
    ScriptedConsole sc;
    ProgramState state;
    sc.frontEnd.type(keys);
    Screen next = seatChange(sc.console, state);
    if (screen) *screen = sc.console.model().dumpText();
    if (next != Screen::End) return {};
    Seats seats(students + 1, -1);
    for (int k = 1; k <= students; ++k) seats[k] = static_cast<int>(state.seatOf[k]);
    return seats;
  }
};

struct RuleCase {
  const char* name;
  std::set<int> closed;
  int students;
  const char* rules;
  std::function<bool(const Seats&)> keeps;  // the rules, judged by the test itself
};

const std::set<int> kNone;

std::vector<RuleCase> ruleCases() {
  const std::set<int> small = closableSeats();  // 21 open seats, rows 0 to 4
  return {
      // Each kind alone on a small class, then on a full room.
      {"fixed, small", small, 8, "[[fixed]]\nstudent = 2\nrow = 1\ncolumn = 4\n",
       [](const Seats& s) { return s[2] == 3; }},
      {"front, small", small, 8, "[[front]]\nstudents = [1, 2]\nrows = 1\n",
       [](const Seats& s) { return rowOf(s[1]) == 0 && rowOf(s[2]) == 0; }},
      // The last seat row with open seats is row 4 when rows 5 to 7 are closed.
      {"back, small", small, 8, "[[back]]\nstudents = [3]\nrows = 1\n",
       [](const Seats& s) { return rowOf(s[3]) == 4; }},
      {"apart, small", small, 8, "[[apart]]\nstudents = [1, 2, 3]\ndistance = 1\n",
       [](const Seats& s) {
         return pairwise(s, {1, 2, 3}, [](int d) { return d > 1; });
       }},
      {"near, small", small, 8, "[[near]]\nstudents = [4, 5]\ndistance = 1\n",
       [](const Seats& s) { return distance(s[4], s[5]) <= 1; }},
      {"fixed, full", kNone, 50, "[[fixed]]\nstudent = 50\nrow = 8\ncolumn = 7\n",
       [](const Seats& s) { return s[50] == 55; }},
      {"back, full", kNone, 50, "[[back]]\nstudents = [1, 2]\nrows = 3\n",
       [](const Seats& s) { return rowOf(s[1]) >= 5 && rowOf(s[2]) >= 5; }},
      {"apart, full", kNone, 50, "[[apart]]\nstudents = [1, 2]\ndistance = 3\n",
       [](const Seats& s) { return distance(s[1], s[2]) > 3; }},
      {"near, full", kNone, 50, "[[near]]\nstudents = [7, 8]\ndistance = 2\n",
       [](const Seats& s) { return distance(s[7], s[8]) <= 2; }},
      // All kinds together.
      {"together, small", small, 6,
       "[[fixed]]\nstudent = 1\nrow = 5\ncolumn = 2\n"
       "[[front]]\nstudents = [2]\nrows = 3\n"
       "[[back]]\nstudents = [3]\nrows = 3\n"
       "[[apart]]\nstudents = [1, 4]\ndistance = 1\n"
       "[[near]]\nstudents = [5, 6]\ndistance = 2\n",
       [](const Seats& s) {
         return s[1] == 29 && rowOf(s[2]) <= 2 && rowOf(s[3]) >= 2 && distance(s[1], s[4]) > 1 &&
                distance(s[5], s[6]) <= 2;
       }},
      {"together, full", kNone, 56,
       "[[fixed]]\nstudent = 56\nrow = 1\ncolumn = 1\n"
       "[[front]]\nstudents = [1]\nrows = 4\n"
       "[[back]]\nstudents = [2]\nrows = 4\n"
       "[[apart]]\nstudents = [3, 4]\ndistance = 1\n"
       "[[near]]\nstudents = [5, 6]\ndistance = 3\n",
       [](const Seats& s) {
         return s[56] == 0 && rowOf(s[1]) <= 3 && rowOf(s[2]) >= 4 && distance(s[3], s[4]) > 1 &&
                distance(s[5], s[6]) <= 3;
       }},
  };
}

// Every seat change that ends keeps every rule, gives each student an open seat of their
// own, and the same counter and rules give the same seats again.
TEST_F(RulesSeatChangeTest, EveryDrawThatEndsKeepsTheRules) {
  for (const RuleCase& rule : ruleCases()) {
    SCOPED_TRACE(rule.name);
    writeBytes(kRulesFileName, rule.rules);
    int kept = 0;
    for (int counter = 1; counter <= 8; ++counter) {
      files(counter, rule.closed, rule.students);
      Seats seats = run("\r999\r ", rule.students);
      if (seats.empty()) continue;
      ++kept;
      EXPECT_TRUE(rule.keeps(seats)) << "counter " << counter;
      std::set<int> distinct;
      for (int k = 1; k <= rule.students; ++k) {
        EXPECT_EQ(rule.closed.count(seats[k]), 0u);
        distinct.insert(seats[k]);
      }
      EXPECT_EQ(distinct.size(), static_cast<std::size_t>(rule.students));
      files(counter, rule.closed, rule.students);
      EXPECT_EQ(run("\r999\r ", rule.students), seats) << "counter " << counter;
    }
    EXPECT_GT(kept, 0);
  }
}

// Without the rules file the seats are those of the worked example; with a rules file
// that asks nothing the draw is the same.
TEST_F(RulesSeatChangeTest, NoRulesDrawAsAlways) {
  files(1, kNone, 5);
  EXPECT_EQ(run("\r999\r ", 5), (Seats{-1, 48, 32, 37, 7, 53}));
  writeBytes(kRulesFileName, "# no rules yet\n");
  files(1, kNone, 5);
  std::string screen;
  EXPECT_EQ(run("\r999\r ", 5, &screen), (Seats{-1, 48, 32, 37, 7, 53}));
  EXPECT_EQ(screen.find(utf8(u8"規則どおり")), std::string::npos);
}

// A rules file that fails its check stops the seat change before anything is drawn:
// its problems on the screen, a key, the settings menu; no file is written.
TEST_F(RulesSeatChangeTest, ABrokenRulesFileIsRefusedBeforeTheBoard) {
  files(4, kNone, 5);
  writeBytes(kRulesFileName, "[[fixed]]\nstudent = 9\nrow = 1\ncolumn = 1\ncolour = 3\n");
  ScriptedConsole sc;
  ProgramState state;
  sc.frontEnd.type("x");
  EXPECT_EQ(seatChange(sc.console, state), Screen::SettingsMenu);
  const std::string screen = sc.console.model().dumpText();
  for (const char8_t* text :
       {u8"席替えの規則（MIXDESK.RULES）に誤りがあるので、席替えができません。",
        u8"2行目：9番の生徒はいません（出席番号は1～5）。",
        u8"5行目：「colour」という項目はありません。", u8"何かＫＥＹを押してください。"}) {
    EXPECT_NE(screen.find(utf8(text)), std::string::npos) << utf8(text);
  }
  EXPECT_EQ(sc.console.model().queuedKeys(), 0u);
  EXPECT_EQ(state.generator.state, RandomSource{}.state);
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(4, kNone));
  EXPECT_FALSE(std::filesystem::exists(kReportFileName));
  EXPECT_FALSE(std::filesystem::exists(kJournalFileName));
}

// Four students all side by side (in one square of 2 x 2 seats) the general lottery's
// redraws, which seat changes under rules made before the uniform draw and which verify
// replays for their records, never find in a class of 40: the seat change names the
// rule, waits for a key and goes to the settings menu; nothing is written and the counter
// stays.
TEST_F(RulesSeatChangeTest, RulesNoDrawCanKeepAreRefusedWithTheirMessage) {
  files(7, kNone, 40);
  writeBytes(kRulesFileName,
             utf8(u8"# 近く\n[[near]]\nstudents = [1, 2, 3, 4, 5, 6, 7, 8]\ndistance = 2\n"));
  ScriptedConsole sc;
  ProgramState state;
  state.rulesDraw = RulesDraw::Redraws;
  sc.frontEnd.type("\rx");
  EXPECT_EQ(seatChange(sc.console, state), Screen::SettingsMenu);
  // Every one of the whole draws allowed was made before the seat change gave up.
  EXPECT_EQ(state.wholeDraws, kMaxWholeDraws);
  const std::string screen = sc.console.model().dumpText();
  for (const char8_t* text :
       {u8"席替えの規則をすべて守る席の決め方が見つかりませんでした。",
        u8"守れなかった規則（2行目）：", u8"1番、2番、3番、4番、5番、6番、7番、8番は、",
        u8"何かＫＥＹを押してください。"}) {
    EXPECT_NE(screen.find(utf8(text)), std::string::npos) << utf8(text);
  }
  EXPECT_EQ(sc.console.model().queuedKeys(), 0u);
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(7, kNone));
  EXPECT_FALSE(std::filesystem::exists(kReportFileName));
  EXPECT_FALSE(std::filesystem::exists(kJournalFileName));
}

// A student with a given seat has it before the draws; their number is refused at the
// front prompt, and a count above the front slots left is asked again.
TEST_F(RulesSeatChangeTest, AGivenSeatIsOutOfTheFrontLottery) {
  files(1, kNone, 5);
  // Seat 2 is front slot 0.
  writeBytes(kRulesFileName, "[[fixed]]\nstudent = 1\nrow = 1\ncolumn = 3\n");
  ScriptedConsole sc;
  ProgramState state;
  sc.frontEnd.type("9\r2\r1\r" + reveal(2) + reveal(3) + "999\r ");
  EXPECT_EQ(seatChange(sc.console, state), Screen::End);
  EXPECT_EQ(sc.console.model().queuedKeys(), 0u);
  EXPECT_EQ(state.frontCount, 2);
  EXPECT_EQ(state.frontStudent[1], 2);
  EXPECT_EQ(state.frontStudent[2], 3);
  EXPECT_EQ(state.seatOf[1], 2);
  for (int k = 2; k <= 5; ++k) EXPECT_NE(state.seatOf[k], 2);
  // The report shows S1 in seat 2: the first chart line of the student view (line 9),
  // third field.
  std::string report = readBytes(kReportFileName);
  for (int line = 1; line < 9; ++line) report.erase(0, report.find("\r\n") + 2);
  EXPECT_EQ(report.substr(24, 6), "S1    ");
}

// The board says that rules are in force, on row 2 right of the desk box, which the board
// leaves empty; without rules the row holds the desk box alone.
TEST_F(RulesSeatChangeTest, TheBoardSaysRulesAreInForce) {
  for (bool withRules : {false, true}) {
    if (withRules) writeBytes(kRulesFileName, "[[near]]\nstudents = [1, 2]\ndistance = 2\n");
    ProgramState state;
    testing::loadState(state, 1, kNone, numberedClass(5));
    ScriptedConsole sc;
    drawBoard(sc.console, state);
    SeatChangeRules rules(state);
    startRules(sc.console, state, rules);
    const std::string row = sc.console.model().rowText(2);
    EXPECT_EQ(row.find(utf8(u8"規則どおりに席替えします")) != std::string::npos, withRules);
    EXPECT_EQ(state.rulesInForce.empty(), !withRules);
  }
}

// Under the redraws of the general lottery (the draw of records that name none), without
// a fixed seat in the front slots, the front lottery is the same as without rules.
TEST_F(RulesSeatChangeTest, TheFrontLotteryIsUnchangedByRulesElsewhere) {
  files(1, kNone, 6);
  std::vector<float> without;
  {
    ScriptedConsole sc;
    ProgramState state;
    sc.frontEnd.type("3\r" + reveal(1) + reveal(2) + reveal(3) + "999\r ");
    seatChange(sc.console, state);
    for (int k = 1; k <= 3; ++k) without.push_back(state.seatOf[k]);
  }
  files(1, kNone, 6);
  writeBytes(kRulesFileName, "[[fixed]]\nstudent = 6\nrow = 8\ncolumn = 1\n");
  ScriptedConsole sc;
  ProgramState state;
  state.rulesDraw = RulesDraw::Redraws;
  sc.frontEnd.type("3\r" + reveal(1) + reveal(2) + reveal(3) + "999\r ");
  EXPECT_EQ(seatChange(sc.console, state), Screen::End);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(state.seatOf[k], without[k - 1]);
  EXPECT_EQ(state.seatOf[6], 49);
}

// The journal keeps the rules in force and the whole draws made; without rules, none and 1.
TEST_F(RulesSeatChangeTest, TheJournalKeepsTheRulesAndTheWholeDraws) {
  files(1, kNone, 10);
  run("\r999\r ", 10);
  const char* rules = "[[apart]]\nstudents = [1, 2]\ndistance = 2\n";
  writeBytes(kRulesFileName, rules);
  int counter = 2;
  for (; counter < 40; ++counter) {
    files(counter, kNone, 10);
    if (!run("\r999\r ", 10).empty()) break;
  }
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_TRUE(lines[0].record && lines[1].record);
  EXPECT_EQ(lines[0].record->rules, "");
  EXPECT_EQ(lines[0].record->wholeDraws, 1);
  std::string error;
  std::optional<SeatRules> kept = rulesFromJson(lines[1].record->rules, error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(rulesToToml(*kept), rules);
  EXPECT_GE(lines[1].record->wholeDraws, 1);
  EXPECT_EQ(lines[1].record->counter, counter);
}

// move: after a seat change in the journal, nobody gets their seat again and nobody who
// sat side by side sits side by side again.
TEST_F(RulesSeatChangeTest, MoveKeepsNobodyInTheirSeatOrBesideTheirNeighbour) {
  int kept = 0;
  for (int counter = 1; counter <= 30; counter += 2) {
    std::filesystem::remove(kRulesFileName);
    files(counter, closableSeats(), 8);
    Seats last = run("\r999\r ", 8);
    ASSERT_FALSE(last.empty());
    writeBytes(kRulesFileName, "[move]\nneighbours = true\n");
    files(counter + 1, closableSeats(), 8);
    Seats seats = run("\r999\r ", 8);
    if (seats.empty()) continue;
    ++kept;
    for (int a = 1; a <= 8; ++a) {
      EXPECT_NE(seats[a], last[a]) << "counter " << counter + 1;
      for (int b = a + 1; b <= 8; ++b) {
        const bool before = rowOf(last[a]) == rowOf(last[b]) &&
                            std::abs(columnOf(last[a]) - columnOf(last[b])) == 1;
        const bool now = rowOf(seats[a]) == rowOf(seats[b]) &&
                         std::abs(columnOf(seats[a]) - columnOf(seats[b])) == 1;
        EXPECT_FALSE(before && now) << a << " and " << b << ", counter " << counter + 1;
      }
    }
  }
  EXPECT_GT(kept, 0);
}

// The first whole draw is the draw a seat change without rules makes; each redraw
// reseeds with a value of its own, so redraws are new draws, not the few a low byte of
// the generator could start (about five), and the same counter gives the same draws again.
// A key moves every value drawn by a multiple of 2^-16 only, so now and then two redraws
// with close keys that start from the same low byte meet the same seats: about 10 in
// 2000 for a class of 40.
TEST(WholeDraws, RedrawsAreNewDrawsAndTheFirstIsTheUsualOne) {
  for (float counter : {1.0f, 77.0f, 32766.0f}) {
    ProgramState loaded;
    testing::loadState(loaded, counter, {}, numberedClass(40));
    for (int k = 1; k <= 40; ++k) loaded.seatOf[k] = -1;
    ScriptedConsole sc;
    ProgramState plain = loaded;
    ASSERT_TRUE(runGeneralLottery(sc.console, plain));
    EXPECT_EQ(plain.wholeDraws, 1);
    std::vector<std::vector<float>> draws[2];
    for (auto& drawn : draws) {
      ProgramState state = loaded;
      LotteryRules rules;
      rules.judge = [&](const ProgramState& seated, std::uint32_t) {
        drawn.emplace_back(seated.seatOf.begin() + 1, seated.seatOf.begin() + 41);
        return drawn.size() < 2000 ? DrawVerdict::DrawAgain : DrawVerdict::GiveUp;
      };
      EXPECT_FALSE(runGeneralLottery(sc.console, state, rules));
      EXPECT_EQ(state.wholeDraws, 2000);
    }
    EXPECT_EQ(draws[0], draws[1]) << "counter " << counter;
    EXPECT_EQ(draws[0][0], std::vector<float>(plain.seatOf.begin() + 1, plain.seatOf.begin() + 41))
        << "counter " << counter;
    EXPECT_GT(std::set<std::vector<float>>(draws[0].begin(), draws[0].end()).size(), 1960u)
        << "counter " << counter;
  }
}

// The arrangements of students 1 and 2 (their seats) that seat changes of the small
// layout (21 seats) under the rules give, one seat change for every step-th counter:
// those whose first whole draw kept the rules and those a redraw found.
struct Arrangements {
  std::map<std::pair<int, int>, int> first, redrawn;
  int refused = 0;
};
Arrangements arrangementsUnder(const std::string& rules, int students, int step) {
  WorkDirectory directory;
  writeBytes(kRulesFileName, rules);
  ProgramState loaded;
  testing::loadState(loaded, 1, closableSeats(), numberedClass(students));
  Arrangements found;
  for (int counter = 1; counter <= 32766; counter += step) {
    ProgramState state = loaded;
    state.runCounter = static_cast<float>(counter);
    ScriptedConsole sc;
    sc.frontEnd.type("\r");
    drawBoard(sc.console, state);
    SeatChangeRules inForce(state);
    EXPECT_TRUE(inForce.inForce());
    startRules(sc.console, state, inForce);
    runFrontLottery(sc.console, state, inForce.lottery());
    if (!runGeneralLottery(sc.console, state, inForce.lottery())) {
      ++found.refused;
      continue;
    }
    auto& counts = state.wholeDraws == 1 ? found.first : found.redrawn;
    ++counts[{static_cast<int>(state.seatOf[1]), static_cast<int>(state.seatOf[2])}];
  }
  return found;
}

// Chi-squared of the counts against equal shares of the arrangements that keep apart at
// distance d on the small layout; absent ones count as 0, and missing gets how many of
// them never occurred.
double chiSquaredApart(const std::map<std::pair<int, int>, int>& counts, int d, int& freedom,
                       int& missing) {
  const std::set<int> closed = closableSeats();
  int allowed = 0;
  int total = 0;
  for (const auto& [pair, count] : counts) total += count;
  missing = 0;
  for (int a = 0; a < kSeatCount; ++a) {
    for (int b = 0; b < kSeatCount; ++b) {
      if (a == b || closed.count(a) || closed.count(b) || distance(a, b) <= d) continue;
      ++allowed;
      missing += counts.count({a, b}) == 0;
    }
  }
  const double expected = static_cast<double>(total) / allowed;
  double chiSquared = expected * missing;
  for (const auto& [pair, count] : counts) {
    chiSquared += (count - expected) * (count - expected) / expected;
  }
  freedom = allowed - 1;
  return chiSquared;
}

// No seat change seats the two students side by side, in front or behind or diagonally,
// and every counter finds a draw that keeps the rule.
TEST(WholeDraws, AnApartRuleIsKeptOverManyCounters) {
  const Arrangements found =
      arrangementsUnder("[[apart]]\nstudents = [1, 2]\ndistance = 1\n", 2, 13);
  for (const auto* counts : {&found.first, &found.redrawn}) {
    for (const auto& [pair, count] : *counts) {
      EXPECT_GT(distance(pair.first, pair.second), 1) << pair.first << ", " << pair.second;
    }
  }
  EXPECT_EQ(found.refused, 0);
}

// Two students kept more than 3 seats apart in a class of 8 on the small layout, every
// 13th counter (2521): the first whole draw keeps the rule for about one counter in seven,
// so most seats come from redraws. Every one of the 48 allowed arrangements of the two
// occurs, none that breaks the rule does, and each arrangement's share lies between a
// third and three times the equal share (measured: 21 to 99 seat changes for an equal
// share of 52.5). The shares are not equal within chance: chi-squared against equal shares
// is 355 on 47 degrees of freedom (296 among the redraws alone, 649 among first draws).
// The lottery takes each seat from one value of the generator right after reseeding, and
// two values drawn one after the other with the same key lie on one of 256 lines (one for
// each low byte), so some pairs of seats are reached by more generator states than
// others, whatever keys the redraws take.
TEST(WholeDraws, EveryAllowedArrangementOccursUnderAnApartRule) {
  const int d = 3;
  const Arrangements found =
      arrangementsUnder("[[apart]]\nstudents = [1, 2]\ndistance = 3\n", 8, 13);
  EXPECT_EQ(found.refused, 0);
  std::map<std::pair<int, int>, int> all = found.first;
  int first = 0;
  for (const auto& [pair, count] : found.first) first += count;
  for (const auto& [pair, count] : found.redrawn) all[pair] += count;
  EXPECT_LT(first, 2521 / 4);
  int freedom = 0;
  int missing = 0;
  const double chiSquared = chiSquaredApart(all, d, freedom, missing);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(freedom, 47);
  const double equalShare = 2521.0 / (freedom + 1);
  for (const auto& [pair, count] : all) {
    EXPECT_GT(distance(pair.first, pair.second), d) << pair.first << ", " << pair.second;
    EXPECT_GT(count, equalShare / 3) << pair.first << ", " << pair.second;
    EXPECT_LT(count, equalShare * 3) << pair.first << ", " << pair.second;
  }
  // A loose bound, far above what chance gives (47 + 6 standard deviations is 105), that
  // still catches redraws falling back on a few generator states.
  EXPECT_LT(chiSquared, 10 * freedom);
}

}  // namespace
}  // namespace mixdesk

namespace mixdesk {
namespace {

// The draws again until the rules are kept hear the end signals: one that came while
// they ran ends the seat change at the next whole draw, not when the draws give up.
TEST_F(RulesSeatChangeTest, AnEndSignalIsHeardBetweenTheDraws) {
  writeBytes(kRulesFileName, "[[apart]]\nstudents = [1, 2, 3, 4, 5]\ndistance = 1\n");
  ProgramState state;
  testing::loadState(state, 1, kNone, numberedClass(5));
  SeatChangeRules rules(state);
  ASSERT_TRUE(rules.lottery().judge);
  noteTerminationSignal(SIGTERM);
  try {
    rules.lottery().judge(state, 0);
    ADD_FAILURE() << "the judge went on drawing";
  } catch (const Terminated& terminated) {
    EXPECT_EQ(terminated.signal(), SIGTERM);
  }
  noteTerminationSignal(0);
}

}  // namespace
}  // namespace mixdesk
