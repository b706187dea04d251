#include "rules/rules_feasibility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/rules_check.h"
#include "rules/rules_file.h"
#include "rules/rules_text.h"

namespace mixdesk {
namespace {

// A class in a room whose first `open` seats (front first) are open.
RulesClass classOf(int students, int open = kRuleSeats) {
  RulesClass folder;
  folder.studentCount = students;
  for (int seat = 0; seat < open; ++seat) folder.room.open[seat] = true;
  return folder;
}

std::vector<ProblemKind> kindsOf(const std::string& text, const RulesClass& folder) {
  RulesFile file = parseRules(text);
  EXPECT_TRUE(file.problems.empty()) << text;
  std::vector<ProblemKind> kinds;
  for (const RuleProblem& problem : checkRules(file.rules, folder)) kinds.push_back(problem.kind);
  return kinds;
}

std::string apart(const std::string& students, int d) {
  return "[[apart]]\nstudents = [" + students + "]\ndistance = " + std::to_string(d) + "\n";
}
std::string near(const std::string& students, int d) {
  return "[[near]]\nstudents = [" + students + "]\ndistance = " + std::to_string(d) + "\n";
}

const char* kNine = "1, 2, 3, 4, 5, 6, 7, 8, 9";
const char* kSixteen = "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16";
const char* kSeventeen = "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17";

// Sets no seating keeps are refused with the reason; the sets just inside the room's
// limits pass (at most 4 students fit more than 3 apart in 7 x 8 seats, 16 more than 1
// apart, 8 more than 1 apart in the 21 seats of the first three rows).
TEST(RulesFeasibility, ImpossibleSetsAreRefusedAndTheirNeighboursPass) {
  struct Case {
    std::string text;
    RulesClass folder;
    std::vector<ProblemKind> kinds;
  };
  const std::string frontThree = "[[front]]\nstudents = [" + std::string(kNine) + "]\nrows = 3\n";
  const Case cases[] = {
      {apart("1, 2, 3, 4, 5", 3), classOf(40), {ProblemKind::ApartNoRoom}},
      {apart("1, 2, 3, 4", 3), classOf(40), {}},
      {apart(kSeventeen, 1), classOf(40), {ProblemKind::ApartNoRoom}},
      {apart(kSeventeen, 1), classOf(40, 40), {ProblemKind::ApartNoRoom}},
      {apart(kSixteen, 1), classOf(40), {}},
      {frontThree + apart(kNine, 1), classOf(40), {ProblemKind::ApartNoRoom}},
      {frontThree + apart("1, 2, 3, 4, 5, 6, 7, 8", 1), classOf(40), {}},
      // The small room: 21 open seats.
      {apart(kNine, 1), classOf(21, 21), {ProblemKind::ApartNoRoom}},
      // Near 1-2 and 2-3 keep 1 and 3 within 2 seats.
      {near("1, 2", 1) + near("2, 3", 1) + apart("1, 3", 2),
       classOf(40),
       {ProblemKind::NearChainApart}},
      {near("1, 2", 1) + near("2, 3", 1) + apart("1, 3", 1), classOf(40), {}},
      // The first row and the last row are 7 apart.
      {"[[front]]\nstudents = [1]\nrows = 1\n[[back]]\nstudents = [2]\nrows = 1\n" +
           near("1, 2", 1),
       classOf(40),
       {ProblemKind::NoSeatLeft}},
      // Four pairwise apart in the first row, whose third seat is given to another.
      {"[[front]]\nstudents = [1, 2, 3, 4]\nrows = 1\n" + apart("1, 2, 3, 4", 1) +
           "[[fixed]]\nstudent = 5\nrow = 1\ncolumn = 3\n",
       classOf(40),
       {ProblemKind::ApartNoRoom}},
      {"[[front]]\nstudents = [1, 2, 3, 4]\nrows = 1\n" + apart("1, 2, 3, 4", 1), classOf(40), {}},
      // A student kept to the first row, all of whose seats are given to others.
      {"[[front]]\nstudents = [8]\nrows = 1\n[[fixed]]\nstudent = 1\nrow = 1\ncolumn = 1\n"
       "[[fixed]]\nstudent = 2\nrow = 1\ncolumn = 2\n[[fixed]]\nstudent = 3\nrow = 1\ncolumn = 3\n"
       "[[fixed]]\nstudent = 4\nrow = 1\ncolumn = 4\n[[fixed]]\nstudent = 5\nrow = 1\ncolumn = 5\n"
       "[[fixed]]\nstudent = 6\nrow = 1\ncolumn = 6\n[[fixed]]\nstudent = 7\nrow = 1\ncolumn = 7\n",
       classOf(40),
       {ProblemKind::AreaTooSmall}},
      // Two front rules: 8 students in the first two rows, 6 of them in the first.
      {"[[front]]\nstudents = [1, 2, 3, 4, 5, 6]\nrows = 1\n[[front]]\nstudents = [7, 8, 9, 10, "
       "11, 12, 13, 14, 15]\nrows = 2\n[[fixed]]\nstudent = 20\nrow = 1\ncolumn = 1\n",
       classOf(40),
       {ProblemKind::TooFewSeats}},
      // A near group kept to the first row must fit in one square there.
      {"[[front]]\nstudents = [1, 2, 3]\nrows = 1\n" + near("1, 2, 3", 1),
       classOf(40),
       {ProblemKind::NearNoRoom}},
      {"[[front]]\nstudents = [1, 2]\nrows = 1\n" + near("1, 2, 3", 1), classOf(40), {}},
      // A fixed student kept apart from another kept near the fixed seat.
      {"[[fixed]]\nstudent = 1\nrow = 1\ncolumn = 1\n" + near("1, 2", 1) + apart("1, 2", 1),
       classOf(40),
       {ProblemKind::ApartAndNear}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kindsOf(c.text, c.folder), c.kinds) << c.text;
  }
}

// The packing count itself: exact on small rooms, where it can be checked by hand.
TEST(RulesFeasibility, MostApartCountsTheRoom) {
  auto rows = [](int n) {
    std::uint64_t seats = 0;
    for (int seat = 0; seat < n * kRuleColumns; ++seat) seats |= std::uint64_t{1} << seat;
    return seats;
  };
  EXPECT_EQ(mostApart(rows(8), 1), 16);
  EXPECT_EQ(mostApart(rows(8), 3), 4);
  EXPECT_EQ(mostApart(rows(3), 1), 8);
  EXPECT_EQ(mostApart(rows(1), 1), 4);
  // The first row without its third seat: seats 1, 4, 6 or the like, 3 at most.
  EXPECT_EQ(mostApart(rows(1) & ~(std::uint64_t{1} << 2), 1), 3);
  EXPECT_EQ(mostApart(0, 2), 0);
}

// The refusals in the teacher's words.
TEST(RulesFeasibility, TheReasonIsSaidInJapanese) {
  RulesFile file = parseRules(apart("1, 2, 3, 4, 5", 3));
  const std::vector<RuleProblem> problems = checkRules(file.rules, classOf(40));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problemSentence(problems[0]),
            "1行目：5人を互いの間を3席以上あけて座らせることはできません（座れる席には4人までしか"
            "入りません）。");
  EXPECT_EQ(problemMessage(problems[0]),
            "5 students cannot all sit more than 3 seats from each other: the seats they may take "
            "hold 4 at most");
}

// The quick sample finds sets that a seat change would rarely keep: 16 students pairwise
// apart in a room where only one packing or so holds them; everyday sets, the four near
// each other of the issue among them, pass.
TEST(RulesFeasibility, TooTightSetsAreToldFromASample) {
  struct Case {
    std::string text;
    int students;
    bool tight;
  };
  const Case cases[] = {
      {apart(kSixteen, 1), 40, true},
      {near("1, 2, 3, 4", 1), 40, false},
      {apart("1, 2", 1) + apart("3, 4", 1) + near("5, 6, 7", 1), 40, false},
      {"[[front]]\nstudents = [1, 2]\nrows = 1\n[[fixed]]\nstudent = 3\nrow = 8\ncolumn = 1\n", 40,
       false},
  };
  for (const Case& c : cases) {
    RulesFile file = parseRules(c.text);
    ASSERT_TRUE(file.problems.empty()) << c.text;
    RulesClass folder = classOf(c.students);
    ASSERT_TRUE(checkRules(file.rules, folder).empty()) << c.text;
    const std::optional<RuleProblem> tight = tooTight(file.rules, folder);
    EXPECT_EQ(tight.has_value(), c.tight) << c.text;
    if (tight) {
      EXPECT_EQ(tight->kind, ProblemKind::TooTight);
      EXPECT_GE(tight->b, 1000000) << c.text;
      EXPECT_LT(tight->a * 1000000, tight->b);
    }
  }
}

}  // namespace
}  // namespace mixdesk
