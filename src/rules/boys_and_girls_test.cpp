// The boy/girl patterns, the groups and the spread lists: how desks pair and groups
// block in a room, what the judge accepts, and what the check refuses and why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/rules_check.h"
#include "rules/rules_file.h"
#include "rules/rules_text.h"
#include "rules/seat_rules.h"

namespace mixdesk {
namespace {

RuleRoom roomOf(int rows, int columns) {
  RuleRoom room;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) room.open[r * kRuleColumns + c] = true;
  }
  return room;
}

SeatRules rulesOf(const char* text) {
  RulesFile file = parseRules(text);
  EXPECT_TRUE(file.problems.empty()) << text;
  return file.rules;
}

TEST(BoysAndGirls, DeskPairsFollowTheColumnsInUse) {
  const RuleRoom full = roomOf(8, 7);
  // Columns 1-2, 3-4, 5-6 pair up; the seventh is a single desk.
  EXPECT_EQ(deskPartner(full, 0), 1);
  EXPECT_EQ(deskPartner(full, 1), 0);
  EXPECT_EQ(deskPartner(full, 4), 5);
  EXPECT_EQ(deskPartner(full, 6), -1);
  // With the first column closed throughout, the pairs start at the second one.
  RuleRoom shifted = full;
  for (int r = 0; r < kRuleRows; ++r) shifted.open[r * kRuleColumns] = false;
  EXPECT_EQ(deskPartner(shifted, 1), 2);
  EXPECT_EQ(deskPartner(shifted, 6), 5);
  EXPECT_EQ(deskPartner(shifted, 0), -1);
  // A closed partner seat leaves a single desk.
  RuleRoom gap = full;
  gap.open[1] = false;
  EXPECT_EQ(deskPartner(gap, 0), -1);
}

TEST(BoysAndGirls, GroupsAreBlocksFromTheFrontLeft) {
  const SeatGroups groups = seatGroups(roomOf(6, 7), 2, 2);
  // 3 rows of blocks, 4 blocks a row (the last one column wide); the groups and seats
  // below are counted by hand on the 7-column grid (seat = 7 * row + column).
  EXPECT_EQ(groups.count, 12);
  EXPECT_EQ(groups.groupOf[0], 1);
  EXPECT_EQ(groups.groupOf[1], 1);
  EXPECT_EQ(groups.groupOf[7], 1);
  EXPECT_EQ(groups.groupOf[2], 2);
  EXPECT_EQ(groups.groupOf[6], 4);
  EXPECT_EQ(groups.groupOf[14], 5);
  EXPECT_EQ(groups.groupOf[41], 12);
  EXPECT_EQ(groups.groupOf[42], 0);  // closed
  EXPECT_EQ(groups.seats[3], (std::vector<int>{6, 13}));
}

// Seatings of four students in the front row: 1 and 2 boys, 3 and 4 girls, 5 none.
struct PatternCase {
  const char* pattern;
  std::vector<int> seats;  // of students 1..5, -1 for none
  bool kept;
};

TEST(BoysAndGirls, TheJudgeKeepsEachPattern) {
  RuleStudents students;
  students.sex[1] = students.sex[2] = Sex::Boy;
  students.sex[3] = students.sex[4] = Sex::Girl;
  const RuleRoom room = roomOf(8, 7);
  const PatternCase cases[] = {
      {"alternate", {0, 2, 1, 3, -1}, true},
      {"alternate", {0, 1, 2, 3, -1}, false},  // two boys side by side
      {"alternate", {0, 8, 7, 1, -1}, true},   // boy in front of boy is fine
      {"alternate", {0, 2, 7, 9, 1}, true},    // the student with no sex fits anywhere
      {"checkerboard", {0, 8, 7, 1, -1}, true},
      {"checkerboard", {0, 7, 1, 8, -1}, false},  // boy behind boy
      {"pairs", {0, 2, 1, 3, -1}, true},
      {"pairs", {1, 2, 0, 3, -1}, true},   // 1|2 is not a desk pair (columns 2 and 3)
      {"pairs", {0, 1, 2, 3, -1}, false},  // two boys at the desk of columns 1-2
      {"pairs", {6, 13, 0, 7, -1}, true},  // the seventh column is single desks
      {"columns", {0, 14, 1, 8, -1}, true},
      {"columns", {0, 2, 1, 3, -1}, true},   // boys in columns 1 and 3, girls in 2 and 4
      {"columns", {0, 1, 2, 3, -1}, false},  // a boy in a girls' column
      {"columns", {0, 7, 14, 1, 2}, false},  // girl in column 1 with the boys
  };
  for (const PatternCase& c : cases) {
    const std::string text = std::string("[seating]\nboys_and_girls = \"") + c.pattern + "\"\n";
    const SeatRules rules = rulesOf(text.c_str());
    const RuleJudge judge(rules, room, std::nullopt, students);
    Seating seating;
    seating.fill(-1);
    for (std::size_t k = 0; k < c.seats.size(); ++k) seating[k + 1] = c.seats[k];
    EXPECT_EQ(judge.keepsAll(seating), c.kept) << c.pattern << " case " << (&c - cases);
  }
  // Without the sexes recorded, every seating keeps a pattern.
  const RuleJudge blind(rulesOf("[seating]\nboys_and_girls = \"checkerboard\"\n"), room,
                        std::nullopt);
  Seating together;
  together.fill(-1);
  together[1] = 0, together[2] = 1;
  EXPECT_TRUE(blind.keepsAll(together));
}

TEST(BoysAndGirls, TheJudgeKeepsMixedGroupsAndSpreadStudents) {
  RuleStudents students;
  students.sex[1] = students.sex[2] = Sex::Boy;
  students.sex[3] = students.sex[4] = Sex::Girl;
  const SeatRules rules =
      rulesOf("[groups]\nrows = 2\ncolumns = 2\nmixed = true\n[[spread]]\nstudents = [1, 3]\n");
  const RuleJudge judge(rules, roomOf(8, 7), std::nullopt, students);
  auto seating = [](std::vector<int> seats) {
    Seating s;
    s.fill(-1);
    for (std::size_t k = 0; k < seats.size(); ++k) s[k + 1] = seats[k];
    return s;
  };
  EXPECT_TRUE(judge.keepsAll(seating({0, 2, 3, 1, -1})));   // groups 1: 1+4, 2: 2+3
  EXPECT_FALSE(judge.keepsAll(seating({0, 1, 2, 3, -1})));  // group 1 two boys
  EXPECT_TRUE(judge.keepsAll(seating({0, 1, 2, -1, 7})));   // ...unless one of no sex joins
  EXPECT_FALSE(judge.keepsAll(seating({0, 2, 1, 3, -1})));  // 1 and 3 share group 1
  EXPECT_EQ(judge.brokenRules(seating({0, 2, 1, 3, -1})), (std::vector<int>{1}));
}

// A class of given boys and girls in a room, checked.
std::vector<RuleProblem> checked(const char* text, int boys, int girls, const RuleRoom& room,
                                 int others = 0) {
  RulesClass folder;
  folder.studentCount = boys + girls + others;
  folder.room = room;
  for (int k = 1; k <= boys + girls; ++k) folder.students.sex[k] = k <= boys ? Sex::Boy : Sex::Girl;
  return checkRules(rulesOf(text), folder);
}

TEST(BoysAndGirls, TheCheckRefusesWhatTheRoomCannotHold) {
  const RuleRoom thirty = roomOf(5, 6);  // 30 seats, 15 desk pairs
  struct Case {
    const char* text;
    int boys, girls;
    ProblemKind kind;  // Unreadable: no problem
    long long a, b;
  };
  const Case cases[] = {
      {"[seating]\nboys_and_girls = \"pairs\"\n", 20, 10, ProblemKind::PatternTooMany, 20, 15},
      {"[seating]\nboys_and_girls = \"pairs\"\n", 15, 15, ProblemKind::Unreadable, 0, 0},
      {"[seating]\nboys_and_girls = \"alternate\"\n", 16, 14, ProblemKind::PatternTooMany, 16, 15},
      {"[seating]\nboys_and_girls = \"checkerboard\"\n", 10, 16, ProblemKind::PatternTooMany, 16,
       15},
      {"[seating]\nboys_and_girls = \"checkerboard\"\n", 15, 15, ProblemKind::Unreadable, 0, 0},
      {"[seating]\nboys_and_girls = \"columns\"\n", 15, 15, ProblemKind::Unreadable, 0, 0},
      {"[seating]\nboys_and_girls = \"columns\"\n", 18, 6, ProblemKind::PatternTooMany, 18, 15},
      {"[seating]\nboys_and_girls = \"pairs\"\n", 0, 0, ProblemKind::NoSexes, 0, 0},
      // 30 students fill all 9 groups (six of 4, three of 2): 8 girls are one short.
      {"[groups]\nrows = 2\ncolumns = 2\nmixed = true\n", 22, 8, ProblemKind::GroupsNotMixed, 9,
       22},
      {"[groups]\nrows = 2\ncolumns = 2\nmixed = true\n", 21, 9, ProblemKind::Unreadable, 0, 0},
      {"[[spread]]\nstudents = [1, 2]\n", 15, 15, ProblemKind::SpreadWithoutGroups, 0, 0},
      {"[groups]\nrows = 5\ncolumns = 3\n[[spread]]\nstudents = [1, 2, 3]\n", 15, 15,
       ProblemKind::SpreadTooMany, 3, 2},
  };
  for (const Case& c : cases) {
    const std::vector<RuleProblem> problems = checked(c.text, c.boys, c.girls, thirty);
    if (c.kind == ProblemKind::Unreadable) {
      EXPECT_TRUE(problems.empty()) << c.text << c.boys << "/" << c.girls << ": "
                                    << (problems.empty() ? "" : problemSentence(problems[0]));
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.text << c.boys << "/" << c.girls;
    EXPECT_EQ(problems[0].kind, c.kind) << c.text;
    EXPECT_EQ(problems[0].a, c.a) << c.text;
    EXPECT_EQ(problems[0].b, c.b) << c.text;
  }
}

TEST(BoysAndGirls, TheRefusalSaysWhy) {
  const std::vector<RuleProblem> problems =
      checked("[seating]\nboys_and_girls = \"pairs\"\n", 20, 10, roomOf(5, 6));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problemSentence(problems[0]),
            "1行目：男子が20人いますが、この教室の「男女のペア」では男子は15人までしか座れません"
            "（机のペア1組に男子は1人のため）。");
  EXPECT_EQ(problemMessage(problems[0]),
            "the class has 20 boys, but the pattern 'pairs' seats at most 15 boys in this room");
}

// Students kept to the front row must fit the pattern there, whatever the room holds in
// all: the six seats of a 5 x 6 room's front row seat at most 3 of one sex under every
// pattern (every other seat, every other colour, one of each desk pair, every other
// column). Without the check the seat change would draw seatings for ever and find none.
TEST(BoysAndGirls, TheStudentsKeptToSomeSeatsMustFitThePatternThere) {
  struct Case {
    const char* pattern;
    const char* front;  // the students kept to the front row (1..15 boys, 16..30 girls)
    const char* sex;    // the sex refused, or nullptr when the rules pass
    long long a;        // how many of that sex are kept there
  };
  const Case cases[] = {
      {"alternate", "1, 2, 3, 4", "boys", 4},       {"alternate", "1, 2, 3", nullptr, 0},
      {"alternate", "1, 2, 3, 16", nullptr, 0},     {"checkerboard", "16, 17, 18, 19", "girls", 4},
      {"checkerboard", "16, 17, 18", nullptr, 0},   {"pairs", "1, 2, 3, 4, 5", "boys", 5},
      {"pairs", "1, 2, 3, 16, 17, 18", nullptr, 0}, {"columns", "1, 2, 3, 4", "boys", 4},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("[seating]\nboys_and_girls = \"") + c.pattern +
                             "\"\n[[front]]\nstudents = [" + c.front + "]\nrows = 1\n";
    SCOPED_TRACE(text);
    const std::vector<RuleProblem> problems = checked(text.c_str(), 15, 15, roomOf(5, 6));
    if (c.sex == nullptr) {
      EXPECT_TRUE(problems.empty()) << problemSentence(problems[0]);
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, ProblemKind::PatternTooManyIn);
    EXPECT_EQ(problems[0].key, c.sex);
    EXPECT_EQ(problems[0].a, c.a);
    EXPECT_EQ(problems[0].b, 6);
    EXPECT_EQ(problems[0].c, 3);
    EXPECT_EQ(problems[0].line, 3);  // the [[front]] rule
  }
  const std::vector<RuleProblem> problems = checked(
      "[seating]\nboys_and_girls = \"alternate\"\n[[front]]\nstudents = [1, 2, 3, 4]\nrows = 1\n",
      15, 15, roomOf(5, 6));
  ASSERT_EQ(problems.size(), 1u);
  // The screen's sentence and the command's message, as the program words them.
  EXPECT_EQ(problemSentence(problems[0]),
            "3行目：男子4人が座れる席は同じ6席だけですが、そこには「男女交互」では男子は3人まで"
            "しか座れません。");
  EXPECT_EQ(problemMessage(problems[0]),
            "4 boys may sit only in the same 6 seats, where the pattern 'alternate' seats at most "
            "3 boys");
}

TEST(BoysAndGirls, AVacantNumberNamedInARuleIsRefused) {
  RulesClass folder;
  folder.studentCount = 20;
  folder.room = roomOf(5, 6);
  folder.students.vacant[17] = true;
  const std::vector<RuleProblem> problems =
      checkRules(rulesOf("[[apart]]\nstudents = [3, 17]\ndistance = 1\n"), folder);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, ProblemKind::StudentVacant);
  EXPECT_EQ(problems[0].a, 17);
}

TEST(BoysAndGirls, TheNewKeysReadTellAndGoThroughTheJournal) {
  const char* text =
      "[seating]\nboys_and_girls = \"checkerboard\"\n[groups]\nrows = 2\ncolumns = 3\n"
      "mixed = true\n[[spread]]\nstudents = [1, 5, 9]\n";
  const SeatRules rules = rulesOf(text);
  ASSERT_EQ(rules.rules.size(), 3u);
  std::string error;
  const std::optional<SeatRules> back = rulesFromJson(rulesToJson(rules), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(rulesToJson(*back), rulesToJson(rules));
  EXPECT_EQ(rulesToJson(rules),
            "{\"seating\":{\"boys_and_girls\":\"checkerboard\"},\"groups\":{\"rows\":2,"
            "\"columns\":3,\"mixed\":true},\"spread\":[{\"students\":[1,5,9]}]}");
  EXPECT_EQ(rulesToJson(parseRules(rulesToToml(rules)).rules), rulesToJson(rules));
  EXPECT_EQ(ruleSentence(rules.rules[2]), "1番、5番、9番は、それぞれ別の班になります。");
  // Wrong values are told with their line.
  struct Bad {
    const char* text;
    ProblemKind kind;
    int line;
  };
  const Bad bad[] = {
      {"[seating]\nboys_and_girls = \"zigzag\"\n", ProblemKind::NotPattern, 2},
      {"[seating]\nboys_and_girls = 2\n", ProblemKind::NotPattern, 2},
      {"[seating]\n", ProblemKind::MissingKey, 1},
      {"[groups]\nrows = 0\ncolumns = 2\n", ProblemKind::OutOfRange, 2},
      {"[groups]\nrows = 2\ncolumns = 2\nmixed = 1\n", ProblemKind::NotTrueFalse, 4},
      {"[[spread]]\nstudents = [4]\n", ProblemKind::TooFewStudents, 2},
      {"[[seating]]\nboys_and_girls = \"pairs\"\n", ProblemKind::NotTable, 1},
  };
  for (const Bad& b : bad) {
    const RulesFile file = parseRules(b.text);
    ASSERT_EQ(file.problems.size(), 1u) << b.text;
    EXPECT_EQ(file.problems[0].kind, b.kind) << b.text;
    EXPECT_EQ(file.problems[0].line, b.line) << b.text;
  }
}

}  // namespace
}  // namespace mixdesk
