// `mixdesk rules` and `mixdesk rules check` run as the teacher runs them, on the files of
// a class folder: what they print, where, and their exit statuses.
//
// Known answers: the messages are rules' and rules check's English (rules/rules_text.cpp,
// commands/rules_command.cpp), copied.
#include <gtest/gtest.h>

#include <string>

#include "support/class_files.h"
#include "support/run_command.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::runMixdesk;
using testing::WorkDirectory;
using testing::writeBytes;

struct RulesCommandTest : ::testing::Test {
  WorkDirectory directory;
  void SetUp() override {
    writeBytes("MIXDESK.CFG", testing::layoutFileBytes(3, {49, 50, 51, 52, 53, 54, 55}));
    // Full names in Shift-JIS, as the roster entry writes them: 山田 and 佐藤.
    writeBytes("SEITO.DAT",
               "3\r\n\"\x8E\x52\x93\x63\",\"a\"\r\n\"\x8D\xB2\x93\xA1\",\"b\"\r\n"
               "\"C\",\"c\"\r\n");
  }
};

TEST_F(RulesCommandTest, CheckListsEveryProblemWithItsLine) {
  writeBytes("MIXDESK.RULES",
             "[[fixed]]\nstudent = 4\nrow = 8\ncolumn = 1\n[[near]]\nstudents = [1, 2]\n"
             "distance = 1\nfar = 3\n[move]\n");
  const auto run = runMixdesk("rules check");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "MIXDESK.RULES:2: there is no student 4 in the class (attendance numbers 1 to 3)\n"
            "MIXDESK.RULES:3: the seat in row 8, column 1 is closed in the layout\n"
            "MIXDESK.RULES:8: unknown key 'far' in a 'near' rule\n"
            "MIXDESK.RULES:9: note: no seat change yet to move from, so any seat keeps 'move' "
            "this time\n");
  EXPECT_EQ(run.err, "");
  // `mixdesk rules` says the rules are not in force, on standard error.
  const auto shown = runMixdesk("rules");
  EXPECT_EQ(shown.status, 1);
  EXPECT_EQ(shown.out, "");
  EXPECT_NE(shown.err.find("a seat change with them is refused"), std::string::npos);
}

TEST_F(RulesCommandTest, GoodRulesAsSentencesWithFullNames) {
  writeBytes("MIXDESK.RULES",
             "[[apart]]\nstudents = [1, 2]\ndistance = 1\n"
             "[[back]]\nstudents = [3]\nrows = 2\n");
  const auto check = runMixdesk("rules check");
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, "MIXDESK.RULES: no problems; the rules are in force\n");
  const auto shown = runMixdesk("rules");
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out,
            "・1番（山田）、2番（佐藤）は、互いに隣どうし（前後・左右・斜め）にならない席に座り"
            "ます。\n・3番（C）は、後ろから2番目までの席に座ります。\n");
}

// A name from the roster reaches the terminal with its control characters visible.
TEST_F(RulesCommandTest, NamesInSentencesCannotActOnTheTerminal) {
  writeBytes("SEITO.DAT", "3\r\n\"\x1B]2;x\x07\",\"a\"\r\n\"B\",\"b\"\r\n\"C\",\"c\"\r\n");
  writeBytes("MIXDESK.RULES", "[[back]]\nstudents = [1]\nrows = 2\n");
  const auto shown = runMixdesk("rules");
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, "・1番（^[]2;x^G）は、後ろから2番目までの席に座ります。\n");
}

// A detail of a name no longer at its number counts for nothing in the check (student 1
// has no sex, the class one boy): the check says why, with the details file's note.
TEST_F(RulesCommandTest, CheckTellsOfADetailSetAside) {
  // 番号,氏名,よみ,性別,欠番 / 1,田中,,男, / 2,佐藤,,男, (山田 is at 1 now).
  writeBytes("SEITO.CSV",
             "\xE7\x95\xAA\xE5\x8F\xB7,\xE6\xB0\x8F\xE5\x90\x8D,\xE3\x82\x88\xE3\x81\xBF,"
             "\xE6\x80\xA7\xE5\x88\xA5,\xE6\xAC\xA0\xE7\x95\xAA\r\n"
             "1,\xE7\x94\xB0\xE4\xB8\xAD,,\xE7\x94\xB7,\r\n"
             "2,\xE4\xBD\x90\xE8\x97\xA4,,\xE7\x94\xB7,\r\n");
  writeBytes("MIXDESK.RULES", "[seating]\nboys_and_girls = \"pairs\"\n");
  const auto check = runMixdesk("rules check");
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("Notes on SEITO.CSV:\n  2"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("\xE7\x94\xB0\xE4\xB8\xAD"), std::string::npos) << check.out;  // 田中
  EXPECT_NE(check.out.find("MIXDESK.RULES: no problems; the rules are in force\n"),
            std::string::npos)
      << check.out;
}

TEST_F(RulesCommandTest, WithoutARulesFile) {
  const auto check = runMixdesk("rules check");
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.err, "mixdesk rules: there is no rules file MIXDESK.RULES in this folder\n");
  const auto shown = runMixdesk("rules");
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, "No seating rules: every seat is drawn by lot.\n");
  std::filesystem::remove("SEITO.DAT");
  const auto noClass = runMixdesk("rules check");
  EXPECT_EQ(noClass.status, 1);
  EXPECT_EQ(noClass.err, "mixdesk rules: cannot read SEITO.DAT: there is no such file\n");
}

}  // namespace
}  // namespace mixdesk
