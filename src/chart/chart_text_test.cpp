#include "chart/chart_text.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "chart/report_reader.h"
#include "flow/program_state.h"
#include "seatchange/report.h"
#include "services/sjis.h"
#include "support/chart_testing.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::WorkDirectory;
using testing::writeBytes;

const std::string kFixtures = MIXDESK_SOURCE_DIR "/tests/fixtures/";

// Compares with a stored file; MIXDESK_UPDATE_FIXTURES=1 stores the bytes instead.
void expectStored(const std::string& bytes, const std::string& name) {
  if (std::getenv("MIXDESK_UPDATE_FIXTURES") != nullptr) writeBytes(kFixtures + name, bytes);
  EXPECT_EQ(bytes, readBytes(kFixtures + name)) << name;
}

// The stored files were written by this test with MIXDESK_UPDATE_FIXTURES=1 (the text
// at commit 54d2a4c, the CSV last at a805401, where it keeps its CR LF line ends);
// the text is also held to the report itself below.
TEST(ChartText, TextAndCsvOfTheFixtureAreTheStoredFiles) {
  const Chart chart = chartFromRecord(testing::fixtureRecord());
  expectStored(chartAsText(chart, {View::Student, View::Teacher}), "chart_fixture.txt");
  expectStored(chartAsCsv(chart), "chart_fixture.csv");
}

// The text is the report itself in UTF-8 with LF line ends, whichever file the chart
// was read from, and each view is its half of it.
TEST(ChartText, TextIsTheReportInUtf8) {
  WorkDirectory work;
  const JournalRecord record = testing::fixtureRecord();
  ProgramState state;
  for (int seat = 0; seat < kChartSeats; ++seat) state.seatLabel[seat] = record.labels[seat];
  appendReport(state, record.date, record.time);
  std::string expected = sjisToUtf8(readBytes(kReportFileName));
  for (std::size_t pos; (pos = expected.find("\r\n")) != std::string::npos;) {
    expected.replace(pos, 2, "\n");
  }
  const Chart fromReport = readReportFile(kReportFileName).at(0);
  const Chart fromJournal = chartFromRecord(record);
  for (const Chart* chart : {&fromReport, &fromJournal}) {
    EXPECT_EQ(chartAsText(*chart, {View::Student, View::Teacher}), expected);
    const std::string student = chartAsText(*chart, {View::Student});
    EXPECT_EQ(student + chartAsText(*chart, {View::Teacher}), expected);
    EXPECT_EQ(std::count(student.begin(), student.end(), '\n'), 16);
  }
}

TEST(ChartText, CsvOfAReportLeavesWhatItDoesNotTellEmpty) {
  WorkDirectory work;
  ProgramState state;
  for (int seat = 0; seat < kChartSeats; ++seat) state.seatLabel[seat] = "  \x81\x96  ";
  state.seatLabel[0] = " ";
  state.seatLabel[8] = testing::sjis("山田");
  state.seatLabel[51] = "\"A,B\"";
  appendReport(state, "2025-04-08", "08:30:05");
  EXPECT_EQ(chartAsCsv(readReportFile(kReportFileName).at(0)),
            "\xEF\xBB\xBF"
            "前から何番目,左から何列目,出席番号,氏名,表示名,前の席の抽選,"
            "座席番号（前の左端を 0 として横に数える）\r\n"
            "2,2,,\"\",\"山田\",,8\r\n"
            "8,3,,\"\",\"\"\"A,B\"\"\",,51\r\n");
}

// Readings and groups add their columns, between the names and the front-seat lottery;
// a student without either leaves the cell empty.
TEST(ChartText, CsvHasReadingAndGroupColumnsOnlyWhenAnyStudentHasThem) {
  Chart chart = chartFromRecord(testing::fixtureRecord());
  chart.students.resize(2);
  const std::string plain = chartAsCsv(chart);
  EXPECT_EQ(plain.find("ふりがな"), std::string::npos);
  EXPECT_EQ(plain.find("班"), std::string::npos);
  chart.students[0].reading = "あおき いちろう";
  chart.students[1].group = 3;
  EXPECT_EQ(chartAsCsv(chart),
            "\xEF\xBB\xBF"
            "前から何番目,左から何列目,出席番号,氏名,表示名,ふりがな,班,前の席の抽選,"
            "座席番号（前の左端を 0 として横に数える）\r\n"
            "2,6,1,\"青木一郎\",\"青木\",\"あおき いちろう\",,いいえ,12\r\n"
            "2,3,2,\"石田花子\",\"石田\",\"\",3,いいえ,9\r\n");
}

}  // namespace
}  // namespace mixdesk
