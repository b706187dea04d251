// Known answers: the problem kinds and lines are counted from each case's rules file; the
// texts are the rules' English (rules/rules_text.cpp).
#include "rules/rules_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/rules_file.h"
#include "rules/rules_text.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

// A class of 10 in a room with the back row (seats 49..55) closed; last time student k
// sat in seat k - 1 (so 1 and 2 were side by side), student 10 is new.
RulesClass tenStudents() {
  RulesClass folder;
  folder.studentCount = 10;
  for (int seat = 0; seat < 49; ++seat) folder.room.open[seat] = true;
  LastSeating last;
  for (int k = 1; k <= 9; ++k) last.seatOf[k] = k - 1;
  folder.last = last;
  return folder;
}

struct Found {
  int line;
  ProblemKind kind;
};

std::vector<Found> problemsOf(const char* text, const RulesClass& folder = tenStudents()) {
  RulesFile file = parseRules(text);
  EXPECT_TRUE(file.problems.empty()) << text;
  std::vector<Found> found;
  for (const RuleProblem& problem : checkRules(file.rules, folder)) {
    found.push_back({problem.line, problem.kind});
  }
  return found;
}

bool operator==(const Found& a, const Found& b) {
  return a.line == b.line && a.kind == b.kind;
}
std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << "line " << f.line << " kind " << static_cast<int>(f.kind);
}

TEST(RulesCheck, EveryProblemWithItsLine) {
  struct Case {
    const char* text;
    std::vector<Found> problems;
  };
  const Case cases[] = {
      // Rules every class of ten can keep.
      {"[[fixed]]\nstudent = 1\nrow = 1\ncolumn = 3\n[[front]]\nstudents = [1, 2]\nrows = 2\n"
       "[[apart]]\nstudents = [3, 4]\ndistance = 1\n[move]\nneighbours = true\n",
       {}},
      // An attendance number outside the class, and one named twice.
      {"[[apart]]\nstudents = [3,\n 11]\ndistance = 1\n", {{3, ProblemKind::NotInClass}}},
      {"[[fixed]]\nstudent = 0\nrow = 1\ncolumn = 1\n", {{2, ProblemKind::NotInClass}}},
      {"[[near]]\nstudents = [4, 4]\ndistance = 1\n", {{2, ProblemKind::StudentRepeated}}},
      // A given seat that is closed, a seat given twice, a student given two seats.
      {"[[fixed]]\nstudent = 1\nrow = 8\ncolumn = 1\n", {{3, ProblemKind::SeatClosed}}},
      {"[[fixed]]\nstudent = 1\nrow = 2\ncolumn = 2\n[[fixed]]\nstudent = 2\nrow = 2\ncolumn = 2\n",
       {{7, ProblemKind::SeatTaken}}},
      {"[[fixed]]\nstudent = 1\nrow = 2\ncolumn = 2\n[[fixed]]\nstudent = 1\nrow = 3\ncolumn = 2\n",
       {{5, ProblemKind::StudentSeatedTwice}}},
      // Front or back rows that cannot hold their students: the first row has 7 seats.
      {"[[front]]\nstudents = [1, 2, 3, 4, 5, 6, 7, 8]\nrows = 1\n",
       {{1, ProblemKind::AreaTooSmall}}},
      // The last row with open seats is row 7; seats given to others there do not count.
      {"[[fixed]]\nstudent = 9\nrow = 7\ncolumn = 1\n[[back]]\nstudents = [1, 2, 3, 4, 5, 6, 7]\n"
       "rows = 1\n",
       {{5, ProblemKind::AreaTooSmall}}},
      // More students than can all sit within the distance of each other.
      {"[[near]]\nstudents = [1, 2, 3, 4, 5]\ndistance = 1\n", {{1, ProblemKind::NearTooMany}}},
      // Rules that contradict each other outright.
      {"[[apart]]\nstudents = [1, 2, 3]\ndistance = 2\n[[near]]\nstudents = [3, 1]\ndistance = 2\n",
       {{4, ProblemKind::ApartAndNear}}},
      {"[[front]]\nstudents = [5]\nrows = 3\n[[back]]\nstudents = [5]\nrows = 4\n",
       {{4, ProblemKind::FrontAndBack}}},
      {"[[fixed]]\nstudent = 5\nrow = 7\ncolumn = 1\n[[front]]\nstudents = [5]\nrows = 2\n",
       {{1, ProblemKind::SeatBreaksRule}}},
      {"[[fixed]]\nstudent = 1\nrow = 1\ncolumn = 1\n[[fixed]]\nstudent = 2\nrow = 2\n"
       "column = 2\n[[apart]]\nstudents = [1, 2]\ndistance = 1\n",
       {{5, ProblemKind::SeatBreaksRule}}},
      // Student 3 sat in seat 2 last time; 1 and 2 sat side by side. A student whose
      // seat is fixed is left out of move: the same seat again, or two fixed neighbours
      // side by side again, break nothing.
      {"[[fixed]]\nstudent = 3\nrow = 1\ncolumn = 3\n[move]\n", {}},
      {"[[fixed]]\nstudent = 1\nrow = 3\ncolumn = 1\n[[fixed]]\nstudent = 2\nrow = 3\n"
       "column = 2\n[move]\nneighbours = true\n",
       {}},
      // The new student 10 has no last seat to leave.
      {"[[fixed]]\nstudent = 10\nrow = 2\ncolumn = 3\n[move]\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(problemsOf(c.text), c.problems);
  }
}

// Before the class's first seat change there is nothing to move from: move refuses
// nothing, and any seating keeps it.
TEST(RulesCheck, MoveBeforeAnySeatChangeIsKeptByAnySeating) {
  RulesClass folder = tenStudents();
  folder.last.reset();
  EXPECT_EQ(problemsOf("\n[move]\nneighbours = true\n", folder), std::vector<Found>{});
  const RulesFile file = parseRules("[move]\nneighbours = true\n");
  const RuleJudge judge(file.rules, folder.room, folder.last);
  Seating seating;
  seating.fill(-1);
  for (int k = 1; k <= 10; ++k) seating[k] = k - 1;
  EXPECT_TRUE(judge.keepsAll(seating));
}

// The judge leaves a fixed student out of move, and only that student.
TEST(RulesCheck, MoveLeavesOutTheStudentsWhoseSeatIsFixed) {
  const RulesClass folder = tenStudents();  // student k sat in seat k - 1
  const RulesFile file = parseRules(
      "[[fixed]]\nstudent = 3\nrow = 1\ncolumn = 3\n[[fixed]]\nstudent = 4\nrow = 1\n"
      "column = 4\n[move]\nneighbours = true\n");
  ASSERT_TRUE(file.problems.empty());
  const RuleJudge judge(file.rules, folder.room, folder.last);
  const int move = 2;
  Seating seating;
  seating.fill(-1);
  seating[3] = 2;  // fixed, the same seat as last time
  seating[4] = 3;  // fixed, beside 3 again
  seating[1] = 21;
  EXPECT_TRUE(judge.keeps(move, seating));
  seating[5] = 4;  // not fixed, the same seat as last time
  EXPECT_FALSE(judge.keeps(move, seating));
  seating[5] = 30;
  seating[2] = 22;  // beside 1 again, neither fixed
  EXPECT_FALSE(judge.keeps(move, seating));
}

// Every problem has words in English for the commands and in Japanese that the screen
// can show (every character has a Shift-JIS form).
TEST(RulesCheck, EveryProblemHasItsWords) {
  for (int kind = 0; kind <= static_cast<int>(ProblemKind::JournalUnreadable); ++kind) {
    RuleProblem problem;
    problem.line = 3;
    problem.kind = static_cast<ProblemKind>(kind);
    problem.key = "front";
    problem.a = 1;
    problem.b = 2;
    problem.c = 3;
    EXPECT_FALSE(problemMessage(problem).empty()) << kind;
    const std::string sentence = problemSentence(problem);
    EXPECT_EQ(sentence.rfind("3行目：", 0), 0u) << kind;
    std::string sjis;
    EXPECT_TRUE(utf8ToSjis(sentence, sjis)) << sentence;
  }
}

TEST(RulesText, RulesAsSentences) {
  const RulesFile file = parseRules(
      "[[fixed]]\nstudent = 12\nrow = 1\ncolumn = 4\n[[apart]]\nstudents = [5, 9]\n"
      "distance = 1\n[[near]]\nstudents = [1, 2]\ndistance = 2\n[move]\nneighbours = true\n");
  const NameOf names = [](long long k) {
    return k == 12 ? std::string("山田太郎") : std::string();
  };
  const std::vector<SeatRule>& rules = file.rules.rules;
  EXPECT_EQ(ruleSentence(rules[0], names),
            "12番（山田太郎）は、前から1番目・左から4列目の席に座ります。");
  EXPECT_EQ(ruleSentence(rules[1], names),
            "5番、9番は、互いに隣どうし（前後・左右・斜め）にならない席に座ります。");
  EXPECT_EQ(ruleSentence(rules[2]),
            "1番、2番は、互いに2席以内の席に座ります（前後・左右・斜めに数えて）。");
  EXPECT_EQ(ruleSentence(rules[3], names, "2026-04-08"),
            "全員が、前回の席替え（2026-04-08）と違う席に座ります（席を決めてある人は除きま"
            "す）。前回左右の隣どうしだった人は、隣どうしになりません。");
  EXPECT_EQ(ruleSentence(rules[3], names),
            "全員が、前回の席替えと違う席に座ります。まだ席替えの記録がないので、今回はどの席で"
            "もかまいません。");
  const RulesFile areas = parseRules(
      "[[front]]\nstudents = [1]\nrows = 1\n[[front]]\nstudents = [2]\nrows = 2\n"
      "[[back]]\nstudents = [3]\nrows = 1\n");
  EXPECT_EQ(ruleSentence(areas.rules.rules[0]), "1番は、一番前の席に座ります。");
  EXPECT_EQ(ruleSentence(areas.rules.rules[1]), "2番は、前から2番目までの席に座ります。");
  EXPECT_EQ(ruleSentence(areas.rules.rules[2]), "3番は、一番後ろの席に座ります。");
  for (const SeatRule& rule : rules) {
    std::string sjis;
    EXPECT_TRUE(utf8ToSjis(ruleSentence(rule), sjis));
  }
}

// The judge on the seats so far: students not seated yet never break a rule.
TEST(RuleJudge, JudgesTheStudentsSeated) {
  RulesClass folder = tenStudents();
  const RulesFile file = parseRules(
      "[[back]]\nstudents = [1]\nrows = 1\n[[apart]]\nstudents = [2, 3]\ndistance = 1\n"
      "[move]\nneighbours = true\n");
  RuleJudge judge(file.rules, folder.room, folder.last);
  Seating seating;
  seating.fill(-1);
  EXPECT_TRUE(judge.keepsAll(seating));
  seating[1] = 42;  // row 6, the last with open seats
  seating[2] = 20;
  EXPECT_TRUE(judge.keepsAll(seating));
  seating[3] = 27;  // behind student 2
  EXPECT_EQ(judge.brokenRules(seating), std::vector<int>{1});
  seating[3] = 6;  // student 7 sat there
  EXPECT_TRUE(judge.keepsAll(seating));
  seating[7] = 6;  // ... and has it again
  EXPECT_EQ(judge.brokenRules(seating), std::vector<int>{2});
  seating[7] = 30;
  seating[1] = 41;  // row 5
  EXPECT_EQ(judge.brokenRules(seating), std::vector<int>{0});
  seating[1] = 43;
  seating[4] = 31;  // beside student 7, who was not 4's neighbour last time
  EXPECT_EQ(judge.brokenRules(seating), std::vector<int>{});
  seating[3] = 44;  // 3 and 4 sat side by side in seats 2 and 3 last time
  seating[4] = 45;
  EXPECT_EQ(judge.brokenRules(seating), std::vector<int>{2});
}

TEST(SeatRules, DistancesCountSeatsInAnyDirection) {
  EXPECT_EQ(seatDistance(0, 8), 1);    // diagonal
  EXPECT_EQ(seatDistance(0, 7), 1);    // behind
  EXPECT_EQ(seatDistance(0, 55), 7);   // corner to corner
  EXPECT_EQ(seatDistance(10, 24), 2);  // two rows back
  EXPECT_TRUE(sideBySide(3, 4));
  EXPECT_FALSE(sideBySide(6, 7));  // the end of one row and the start of the next
  EXPECT_FALSE(sideBySide(3, 10));
  EXPECT_EQ(ruleSeatIndex(1, 1), 0);
  EXPECT_EQ(ruleSeatIndex(8, 7), 55);
  EXPECT_EQ(ruleSeatIndex(0, 1), -1);
}

}  // namespace
}  // namespace mixdesk
