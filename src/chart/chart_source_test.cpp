#include "chart/chart_source.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "flow/program_state.h"
#include "journal/journal.h"
#include "rules/rules_file.h"
#include "seatchange/report.h"
#include "support/chart_testing.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::sjis;
using testing::WorkDirectory;
using testing::writeBytes;

const std::string kFixtures = MIXDESK_SOURCE_DIR "/tests/fixtures/";

void appendFixtureReport(const std::string& date) {
  ProgramState state;
  const JournalRecord record = testing::fixtureRecord();
  for (int seat = 0; seat < kChartSeats; ++seat) state.seatLabel[seat] = record.labels[seat];
  appendReport(state, date, "08:30:05");
}

std::string messageOf(int number) {
  try {
    loadChart(number);
  } catch (const ChartError& error) {
    return error.what();
  }
  return "";
}

// The journal of the command's end-to-end cases is the fixture record as the journal
// writes it (stored by this test with MIXDESK_UPDATE_FIXTURES=1 at commit c823578).
TEST(ChartSource, StoredJournalIsTheFixtureRecord) {
  const std::string line = journalTextOf(testing::fixtureRecord()) + "\n";
  if (std::getenv("MIXDESK_UPDATE_FIXTURES") != nullptr) {
    writeBytes(kFixtures + "chart_fixture.jsonl", line);
  }
  EXPECT_EQ(readBytes(kFixtures + "chart_fixture.jsonl"), line);
}

TEST(ChartSource, JournalComesFirstAndTellsNumbersFullNamesAndFrontSeats) {
  WorkDirectory work;
  appendFixtureReport("2025-04-01");
  JournalRecord first = testing::fixtureRecord();
  first.date = "2025-04-02";
  appendJournalRecord(first);
  appendJournalRecord(testing::fixtureRecord());
  const Chart last = loadChart(-1);
  EXPECT_TRUE(last.fromJournal);
  EXPECT_EQ(last.date, "2025-04-08");
  EXPECT_EQ(last.seats[3].fullName, "上野健太");
  EXPECT_EQ(last.seats[3].number, 3);
  EXPECT_TRUE(last.seats[3].front);
  EXPECT_EQ(loadChart(1).date, "2025-04-02");
  EXPECT_EQ(messageOf(3), "ZASEKI.JSONL holds seat changes 1 to 2: there is no seat change 3");
  // A damaged line is named when it is the one asked for; the others still chart.
  writeBytes(kJournalFileName, readBytes(kJournalFileName) + "{\"version\":1\n");
  EXPECT_EQ(messageOf(-1).rfind("ZASEKI.JSONL:3: not valid JSON", 0), 0u) << messageOf(-1);
  EXPECT_EQ(loadChart(2).date, "2025-04-08");
}

TEST(ChartSource, ReportFileServesWithoutAJournal) {
  WorkDirectory work;
  EXPECT_EQ(messageOf(-1),
            "no seat change to chart here: neither ZASEKI.JSONL nor ZASEKI.DAT exists");
  appendFixtureReport("2025-04-01");
  appendFixtureReport("2025-04-02");
  EXPECT_FALSE(loadChart(-1).fromJournal);
  EXPECT_EQ(loadChart(-1).date, "2025-04-02");
  EXPECT_EQ(loadChart(1).date, "2025-04-01");
  // An empty journal (made, never written to) leaves the report file the source.
  writeBytes(kJournalFileName, "");
  EXPECT_EQ(loadChart(-1).date, "2025-04-02");
  // With the empty journal alone, the message says the journal is there but empty.
  std::remove(kReportFileName);
  EXPECT_EQ(messageOf(-1),
            "no seat change to chart here: ZASEKI.JSONL holds none and there is no ZASEKI.DAT");
  writeBytes(kReportFileName, "");
  EXPECT_EQ(messageOf(-1), "ZASEKI.DAT holds no seat change");
}

// Under a groups rule every open seat of the journal's chart has its group, empty seats
// too; students carry their group and reading; a vacant number is no line of the chart.
TEST(ChartSource, TheJournalsGroupsReachEverySeat) {
  WorkDirectory work;
  JournalRecord record = testing::fixtureRecord();
  record.closedSeats.clear();
  record.rules = rulesToJson(parseRules("[groups]\nrows = 2\ncolumns = 3\n").rules);
  record.students[0].group = 1;
  record.students[0].reading = "あ";
  record.students[1].vacant = true;
  record.students[1].seat = -1;
  appendJournalRecord(record);
  const Chart chart = loadChart(1);
  // Three blocks a row of blocks: columns 1-3, 4-6 and the seventh alone.
  EXPECT_EQ(chart.seats[0].group, 1);
  EXPECT_EQ(chart.seats[10].group, 2);
  EXPECT_EQ(chart.seats[6].group, 3);
  EXPECT_EQ(chart.seats[14].group, 4);
  EXPECT_EQ(chart.seats[55].group, 12);
  ASSERT_EQ(chart.students.size(), record.students.size() - 1);
  EXPECT_EQ(chart.students[0].group, 1);
  EXPECT_EQ(chart.students[0].reading, "あ");
  EXPECT_EQ(chart.students[1].number, 3);
}

}  // namespace
}  // namespace mixdesk
