// Known answers: the groups follow from the 7-column grid (groups of 2 x 2
// seats from the front left: seats 0, 2 and 14 in groups 1, 2 and 5), the vacancy, sex and
// reading are this test's class; history's texts are its English (commands/history.cpp).
#include "seatchange/seat_change_record.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/history.h"
#include "journal/journal.h"
#include "rules/rules_file.h"

namespace mixdesk {
namespace {

// A class of four in a full room under groups of 2 x 2 seats: students in seats 0, 2 and
// 14, student 3 vacant, student 1 a boy with a reading.
ProgramState groupedClass() {
  ProgramState state;
  state.runCounter = 3;
  for (int seat = 0; seat < 56; ++seat) state.layoutMap[seat] = -1;
  state.studentCount = 4;
  for (int k = 1; k <= 4; ++k) {
    state.fullName[k] = "S" + std::to_string(k);
    state.displayName[k] = state.fullName[k];
  }
  state.seatOf[1] = 0;
  state.seatOf[2] = 2;
  state.seatOf[3] = -1;
  state.seatOf[4] = 14;
  state.vacant[3] = true;
  state.sex[1] = 1;
  state.reading[1] = "えす";
  state.rulesInForce = rulesToJson(parseRules("[groups]\nrows = 2\ncolumns = 2\n").rules);
  return state;
}

TEST(SeatChangeRecord, EachStudentsGroupVacancySexAndReadingGoThroughTheJournal) {
  const JournalRecord record = seatChangeRecord(groupedClass(), 4, "2024-04-08", "10:15:43");
  ASSERT_EQ(record.students.size(), 4u);
  // Four blocks a row of blocks across seven columns: seat 14 is in the fifth group.
  EXPECT_EQ(record.students[0].group, 1);
  EXPECT_EQ(record.students[1].group, 2);
  EXPECT_EQ(record.students[2].group, 0);
  EXPECT_EQ(record.students[3].group, 5);
  EXPECT_TRUE(record.students[2].vacant);
  EXPECT_EQ(record.students[0].sex, "男");
  EXPECT_EQ(record.students[1].sex, "");
  const std::string line = journalTextOf(record);
  const JournalLine read = parseJournalLine(line, 1);
  ASSERT_TRUE(read.record) << read.error;
  EXPECT_EQ(*read.record, record);

  const std::string charts = seatChangeCharts(record, 1);
  EXPECT_NE(charts.find("Vacant numbers: 3\n"), std::string::npos) << charts;
  EXPECT_NE(charts.find("  1班  1 S1\n  2班  2 S2\n"), std::string::npos) << charts;
  EXPECT_NE(charts.find("  5班  4 S4\n"), std::string::npos) << charts;
}

TEST(SeatChangeRecord, AClassWithoutDetailsOrGroupsKeepsTheJournalLineAsItWas) {
  ProgramState state = groupedClass();
  state.vacant = {};
  state.sex = {};
  state.reading = {};
  state.rulesInForce.clear();
  state.seatOf[3] = 7;
  const std::string line = journalTextOf(seatChangeRecord(state, 4, "2024-04-08", "10:15:43"));
  for (const char* key : {"\"vacant\"", "\"sex\"", "\"reading\"", "\"group\""}) {
    EXPECT_EQ(line.find(key), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace mixdesk
