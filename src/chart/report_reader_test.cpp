// Known answers: the reports are written here by the report writer from the fixture's
// labels (tests/support/chart_testing.h's fixtureRecord), and what is read back is compared
// with that record; the closed and empty seats are the fixture's.
#include "chart/report_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "chart/chart_source.h"
#include "flow/program_state.h"
#include "seatchange/report.h"
#include "support/chart_testing.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::sjis;
using testing::WorkDirectory;
using testing::writeBytes;

// Appends a report of the fixture's labels, with student 1's label replaced by `mark`
// so that the reports can be told apart, as the seat change appends one.
void appendFixtureReport(const std::string& date, const std::string& time,
                         const std::string& mark = "") {
  ProgramState state;
  const JournalRecord record = testing::fixtureRecord();
  for (int seat = 0; seat < kChartSeats; ++seat) state.seatLabel[seat] = record.labels[seat];
  if (!mark.empty()) state.seatLabel[testing::fixtureSeat(1)] = sjis(mark);
  appendReport(state, date, time);
}

std::string fixtureReports(int count) {
  WorkDirectory work;
  for (int k = 1; k <= count; ++k) appendFixtureReport("2025-04-0" + std::to_string(k), "08:30:05");
  return readBytes(kReportFileName);
}

TEST(ReportReader, ReadsSeatsAndNamesAsTheReportHasThem) {
  const std::vector<Chart> charts = parseReports(fixtureReports(1), "ZASEKI.DAT");
  ASSERT_EQ(charts.size(), 1u);
  const Chart& chart = charts[0];
  EXPECT_FALSE(chart.fromJournal);
  EXPECT_EQ(chart.date, "2025-04-01");
  EXPECT_EQ(chart.time, "08:30:05");
  EXPECT_EQ(chart.seats[0].kind, SeatKind::Closed);
  EXPECT_EQ(chart.seats[42].kind, SeatKind::Empty);
  EXPECT_EQ(chart.seats[3].kind, SeatKind::Taken);
  EXPECT_EQ(chart.seats[3].fullName, "上野");     // the display name, blanks trimmed
  EXPECT_EQ(chart.seats[3].number, 0);            // not in a report
  EXPECT_EQ(chart.seats[25].fullName, "ｼｭﾅｲﾀﾞ");  // cut to 6 bytes by the report
  EXPECT_EQ(chart.seats[17].fullName, "武者小");
  ASSERT_EQ(chart.students.size(), 38u);  // the taken seats, by seat index
  EXPECT_EQ(chart.students[0].seat, 1);
  EXPECT_EQ(chart.students[0].displayName, "林");
}

// Three reports, an end-of-file byte left by an editor between the first two (which the
// next append wrote over) and another one after the third, followed by a whole report
// that a reader must not see.
TEST(ReportReader, EndOfFileByteEndsTheFileAndTheRightReportIsPicked) {
  WorkDirectory work;
  appendFixtureReport("2025-04-01", "08:00:01", "一番");
  writeBytes(kReportFileName, readBytes(kReportFileName) + "\x1A");
  appendFixtureReport("2025-04-02", "08:00:02", "二番");
  appendFixtureReport("2025-04-03", "08:00:03", "三番");
  const std::string ended = readBytes(kReportFileName) + "\x1A";
  appendFixtureReport("2025-04-04", "08:00:04", "四番");
  ASSERT_EQ(readBytes(kReportFileName).find('\x1A'), std::string::npos);  // written over
  writeBytes(kReportFileName, ended + readBytes(kReportFileName).substr(ended.size() - 1));

  const std::vector<Chart> charts = readReportFile(kReportFileName);
  ASSERT_EQ(charts.size(), 3u);
  struct Case {
    int number;
    const char* date;
    const char* mark;
  };
  const Case cases[] = {
      {1, "2025-04-01", "一番"},  {2, "2025-04-02", "二番"},
      {3, "2025-04-03", "三番"},  {-1, "2025-04-03", "三番"},  // the last
      {-3, "2025-04-01", "一番"},                              // counted back from the last
  };
  for (const Case& c : cases) {
    const Chart& chart = charts[pickSeatChange(c.number, charts.size(), kReportFileName)];
    EXPECT_EQ(chart.date, c.date) << c.number;
    EXPECT_EQ(chart.seats[testing::fixtureSeat(1)].fullName, c.mark) << c.number;
  }
  for (int number : {0, 4, -4}) {
    EXPECT_THROW(pickSeatChange(number, charts.size(), kReportFileName), ChartError) << number;
  }
  try {
    pickSeatChange(4, 3, kReportFileName);
  } catch (const ChartError& error) {
    EXPECT_STREQ(error.what(), "ZASEKI.DAT holds seat changes 1 to 3: there is no seat change 4");
  }
  EXPECT_TRUE(parseReports("\x1A" + ended, "ZASEKI.DAT").empty());
}

TEST(ReportReader, DamagedReportNamesTheLine) {
  const std::string good = fixtureReports(2);
  // Byte offset of the start of line n (from 1).
  auto lineStart = [&](int n) {
    std::size_t pos = 0;
    for (int k = 1; k < n; ++k) pos = good.find("\r\n", pos) + 2;
    return pos;
  };
  auto replaceAt = [&](int line, std::size_t offset, const std::string& bytes) {
    std::string damaged = good;
    damaged.replace(lineStart(line) + offset, bytes.size(), bytes);
    return damaged;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"text on an empty line", good.substr(0, lineStart(33)) + "x" + good.substr(lineStart(33)),
       "ZASEKI.DAT:33: an empty line of a report was expected here"},
      {"heading misspelt", replaceAt(35, 0, sjis("教師")),
       "ZASEKI.DAT:35: the heading \"生徒用\" with the date and time was expected here"},
      {"date not in the form", replaceAt(3, 53, "2025/04"),
       "ZASEKI.DAT:3: the heading \"生徒用\" with the date and time was expected here"},
      {"teacher heading with another time", replaceAt(19, 70, "9"),
       "ZASEKI.DAT:19: the date and time differ from those on line 3"},
      {"desk box broken", replaceAt(31, 34, "[]"),
       "ZASEKI.DAT:31: the teacher's desk box was expected here"},
      {"chart line too short", replaceAt(12, 82, "\r\n"),
       "ZASEKI.DAT:12: a line of 7 seats (84 bytes) was expected here, not 82 bytes"},
      {"no blanks after a seat", replaceAt(10, 18, "X"),
       "ZASEKI.DAT:10: seat 2 of the line is not followed by 6 blanks"},
      {"views that disagree", replaceAt(21, 0, "ZZ"),
       "ZASEKI.DAT:21: seat 55 differs from the student view on line 16"},
      {"a lone LF", replaceAt(5, 0, "\n"), "ZASEKI.DAT:5: the line does not end with CR LF"},
      {"a lone LF after a damaged line", replaceAt(40, 0, "\n").insert(lineStart(33), "x"),
       "ZASEKI.DAT:33: an empty line of a report was expected here"},
      {"last line without its end", good.substr(0, good.size() - 2),
       "ZASEKI.DAT:64: the line does not end with CR LF"},
      {"report cut short", good.substr(0, lineStart(41)),
       "ZASEKI.DAT:41: the file ends inside the report that begins on line 33"},
      {"cut short by an end-of-file byte",
       good.substr(0, lineStart(50)) + "\x1A" + good.substr(lineStart(50)),
       "ZASEKI.DAT:50: the file ends inside the report that begins on line 33"},
  };
  for (const Case& c : cases) {
    try {
      parseReports(c.bytes, "ZASEKI.DAT");
      ADD_FAILURE() << c.what << ": read without an error";
    } catch (const ChartError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace mixdesk
