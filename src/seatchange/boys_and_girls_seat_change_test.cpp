// A seat change under a boy/girl pattern and mixed groups with spread students, drawn by
// the whole redraws of the rules: the seating kept, the journal keeping the rules, the
// sexes and the groups, and verify replaying it from the record.
//
// Known answers: none stored: the seating is judged by the pattern and the groups as this
// test computes them, and verify's replay is compared with the record.
#include <gtest/gtest.h>

#include <string>

#include "commands/verify.h"
#include "frontends/scripted_front_end.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "roster/class_details.h"
#include "roster/roster_file.h"
#include "rules/rules_file.h"
#include "rules/seat_rules.h"
#include "seatchange/report.h"
#include "seatchange/seat_change.h"
#include "services/clock.h"
#include "support/seat_change_state.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::layoutFileBytes;
using testing::numberedClass;
using testing::readBytes;
using testing::rosterFileBytes;
using testing::utf8;
using testing::writeBytes;

TEST(BoysAndGirlsSeatChange, TheSeatingKeepsThePatternAndTheGroupsAndReplays) {
  testing::WorkDirectory directory;
  setClockForTesting([] { return ClockReading{2024, 4, 8, 10, 15, 42, 50}; });
  // Eight students, odd numbers boys, even girls, 8 without a sex recorded.
  writeBytes(kLayoutFileName, layoutFileBytes(7, {}));
  writeBytes(kRosterFileName, rosterFileBytes(numberedClass(8)));
  std::string details = utf8(u8"番号,氏名,よみ,性別,欠番\r\n");
  for (int k = 1; k <= 7; ++k) {
    details += std::to_string(k) + utf8(u8",生徒") + std::to_string(k) + ",," +
               utf8(k % 2 == 1 ? u8"男" : u8"女") + ",\r\n";
  }
  writeDetailsText(details);
  const char* rulesText =
      "[seating]\nboys_and_girls = \"checkerboard\"\n[groups]\nrows = 2\ncolumns = 2\n"
      "mixed = true\n[[spread]]\nstudents = [1, 2, 3]\n";
  writeBytes(kRulesFileName, rulesText);

  ScriptedConsole sc;
  ProgramState state;
  sc.frontEnd.type("\r999\r ");
  ASSERT_EQ(seatChange(sc.console, state), Screen::End);

  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0].record);
  const JournalRecord& record = *lines[0].record;
  EXPECT_EQ(record.rules, rulesToJson(parseRules(rulesText).rules));
  RuleStudents students;
  Seating seating;
  seating.fill(-1);
  RuleRoom room;
  room.open.fill(true);
  for (const JournalStudent& student : record.students) {
    seating[student.number] = student.seat;
    students.sex[student.number] = student.sex.empty()           ? Sex::None
                                   : student.sex == utf8(u8"男") ? Sex::Boy
                                                                 : Sex::Girl;
  }
  EXPECT_EQ(students.sex[1], Sex::Boy);
  EXPECT_EQ(students.sex[2], Sex::Girl);
  EXPECT_EQ(students.sex[8], Sex::None);
  const RuleJudge judge(parseRules(rulesText).rules, room, std::nullopt, students);
  EXPECT_TRUE(judge.keepsAll(seating));
  for (const JournalStudent& student : record.students) {
    EXPECT_EQ(student.group, judge.groups().groupOf[student.seat]) << student.number;
    EXPECT_GT(student.group, 0);
  }
  const Verification verification = verifySeatChange(record, readBytes(kReportFileName));
  EXPECT_TRUE(verification.differences.empty())
      << (verification.differences.empty() ? "" : verification.differences.front());
  setClockForTesting({});
}

}  // namespace
}  // namespace mixdesk
