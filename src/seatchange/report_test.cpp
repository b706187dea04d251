#include "seatchange/report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "frontends/scripted_front_end.h"
#include "layout/layout_file.h"
#include "seatchange/board.h"
#include "seatchange/report_format.h"
#include "services/fatal.h"
#include "services/sequential_file.h"
#include "support/seat_change_state.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::layoutFileBytes;
using testing::loadState;
using testing::numberedClass;
using testing::readBytes;
using testing::utf8;
using testing::WorkDirectory;
using testing::writeBytes;

// Seats 0, 6, 40 and 55 closed; six students whose names show every cut of the field.
ProgramState fixtureState() {
  ProgramState state;
  loadState(state, 1, {0, 6, 40, 55},
            {{"山田太郎", "山田"},      // 4 bytes and two blanks
             {"ABE KEN", "ABCDEFGH"},   // cut to 6 bytes
             {"青木一郎", "A佐藤様"},   // the 6th byte would start 様: 5 bytes and a blank
             {"佐々木花子", "佐々木"},  // exactly 6 bytes
             {"名無し", ""},            // 6 blanks, like a closed seat
             {"ｱｲｳｴｵｶｷ", "ｱｲｳｴｵｶｷ"}});  // half-width katakana are one byte each
  const float seats[] = {2, 10, 49, 54, 20, 48};
  for (int seat = 0; seat < kSeatCount; ++seat) {
    state.seatLabel[seat] = std::string(boardLabel(state, seat));
  }
  for (int k = 1; k <= 6; ++k) state.seatOf[k] = seats[k - 1];
  return state;
}

// The report of fixtureState as the report writer wrote it when the fixture was added
// (commit b77bc86), read by eye against the seats above: 山田 in row 1 of the student
// view, ABCDEF (the name cut to 6 bytes) in row 2, "A佐藤 " and 佐々木 in row 8, the closed
// seats and 名無し blank, every other seat "  ＊  ", the teacher view the same turned round.
const std::string kFixture = MIXDESK_SOURCE_DIR "/tests/fixtures/seatchange_report.dat";

TEST(Report, MatchesTheFixtureByteForByte) {
  WorkDirectory directory;
  ProgramState state = fixtureState();
  completeSeatLabels(state);
  appendReport(state, "2024-04-08", "08:30:05");
  std::string report = readBytes(kReportFileName);
  EXPECT_EQ(report.size(), 1820u);
  EXPECT_EQ(report, readBytes(kFixture));
}

// The readers of the report file (the chart, verify) find a report's parts by
// report_format.h: the report written must be laid out as it says, line by line.
TEST(Report, IsLaidOutAsItsReadersExpect) {
  WorkDirectory directory;
  ProgramState state = fixtureState();
  completeSeatLabels(state);
  appendReport(state, "2024-04-08", "08:30:05");
  const std::string report = readBytes(kReportFileName);
  ASSERT_EQ(report.size(), kReportBytes);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF after byte " << at;
    lines.push_back(report.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kReportLines));
  auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)]; };
  const std::string moment = "2024-04-08" + std::string(kReportDateGap, ' ') + "08:30:05";
  EXPECT_EQ(line(kReportStudentHeading),
            std::string(kStudentViewTitle) + std::string(kReportTitleGap, ' ') + moment);
  EXPECT_EQ(line(kReportTeacherHeading),
            std::string(kTeacherViewTitle) + std::string(kReportTitleGap, ' ') + moment);
  for (int k = 0; k < 3; ++k) {
    for (int first : {kReportStudentDesk, kReportTeacherDesk}) {
      EXPECT_EQ(line(first + k),
                std::string(kReportDeskIndent, ' ') + std::string(kDeskBoxLines[k]))
          << "line " << first + k;
    }
  }
  // Seat row 0's first seat (the students' view, left) is the teacher's view's last.
  const std::size_t group = kReportFieldWidth + kReportFieldGap;
  for (int row = 0; row < kSeatRows; ++row) {
    const std::string students = line(kReportStudentChart + row);
    const std::string teacher = line(kReportTeacherChart + kSeatRows - 1 - row);
    ASSERT_EQ(students.size(), group * kSeatColumns) << "row " << row;
    ASSERT_EQ(teacher.size(), group * kSeatColumns) << "row " << row;
    for (int c = 0; c < kSeatColumns; ++c) {
      // The label in its field (fieldOf: 6 bytes, never half a character), then the gap.
      std::string field = fieldOf(state.seatLabel[kSeatColumns * row + c]);
      ASSERT_EQ(field.size(), kReportFieldWidth);
      field.append(kReportFieldGap, ' ');
      EXPECT_EQ(students.substr(group * c, group), field) << "row " << row << " column " << c;
      EXPECT_EQ(teacher.substr(group * (kSeatColumns - 1 - c), group), field)
          << "row " << row << " column " << c;
    }
  }
}

TEST(Report, ASecondReportIsAppendedAfterTheFirst) {
  WorkDirectory directory;
  ProgramState state = fixtureState();
  completeSeatLabels(state);
  appendReport(state, "2024-04-08", "08:30:05");
  appendReport(state, "2024-04-08", "08:30:05");
  EXPECT_EQ(readBytes(kReportFileName), readBytes(kFixture) + readBytes(kFixture));
}

TEST(Report, CompletingTheLabelsFillsEveryStudentsSeat) {
  ProgramState state = fixtureState();
  state.seatLabel[17] = "OLD";  // a label nobody's seat: left as it is
  completeSeatLabels(state);
  EXPECT_EQ(state.seatLabel[2], "山田");
  EXPECT_EQ(state.seatLabel[20], "");
  EXPECT_EQ(state.seatLabel[17], "OLD");
  EXPECT_EQ(state.seatLabel[1], "  ＊  ");
}

TEST(Report, TimeIsRoundedToTheSecondAndCarries) {
  struct Case {
    int hour, minute, second, hundredths;
    const char* text;
  };
  const Case cases[] = {
      {10, 15, 42, 50, "10:15:43"},  // half a second rounds up
      {10, 15, 42, 49, "10:15:42"},  // just below half rounds down
      {10, 59, 59, 60, "11:00:00"},  // carries into minutes and hours
      {23, 59, 59, 70, "24:00:00"},  // the hours do not wrap
      {0, 0, 0, 0, "00:00:00"},      // two digits each
  };
  for (const Case& c : cases) {
    ClockReading clock{2024, 4, 8, c.hour, c.minute, c.second, c.hundredths};
    EXPECT_EQ(reportTime(clock), c.text);
  }
}

TEST(Report, DateHasFourDigitYearAndTwoDigitMonthAndDay) {
  EXPECT_EQ(reportDate({1999, 12, 31, 0, 0, 0, 0}), "1999-12-31");
  EXPECT_EQ(reportDate({2024, 4, 8, 23, 59, 59, 70}), "2024-04-08");
}

TEST(Report, CounterAdvancesAndWrapsFrom32766To1) {
  const std::pair<float, float> cases[] = {{1, 2}, {32765, 32766}, {32766, 1}};
  for (auto [counter, next] : cases) EXPECT_EQ(advancedCounter(counter), next) << counter;
}

struct FinishTest : ::testing::Test {
  WorkDirectory directory;
  ScriptedConsole sc;
  ProgramState state = fixtureState();
  void SetUp() override {
    setClockForTesting([] { return ClockReading{2024, 4, 8, 8, 30, 4, 50}; });
  }
  void TearDown() override { setClockForTesting({}); }
};

TEST_F(FinishTest, WritesReportAndLayoutThenWaitsForSpace) {
  state.runCounter = 32766;
  sc.frontEnd.type("xY\r");
  EXPECT_THROW(finishSeatChange(sc.console, state), ScriptEnded);
  // The files are written before the ending asks for Space.
  EXPECT_EQ(readBytes(kReportFileName), readBytes(kFixture));
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(1, {0, 6, 40, 55}));
  const ScreenModel& model = sc.console.model();
  EXPECT_EQ(model.rowText(22), std::string(29, ' ') + utf8(u8"席替えは終了しました。"));
  EXPECT_EQ(model.cell(22, 30).colour, 6);
  EXPECT_EQ(model.rowText(23), std::string(32, ' ') + "PUSH SPACE KEY!!");
  EXPECT_EQ(model.cell(23, 33).colour, 19);
}

TEST_F(FinishTest, SpaceShowsTheCreditLineAlone) {
  sc.frontEnd.type(" ");
  finishSeatChange(sc.console, state);
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(2, {0, 6, 40, 55}));
  const ScreenModel& model = sc.console.model();
  // Japanese in half-width katakana: 20 bytes, each one cell, none the lead of a pair.
  ASSERT_EQ(kCreditLine.size(), 20u);
  for (int column = 30; column < 50; ++column) {
    const std::uint8_t byte = static_cast<std::uint8_t>(kCreditLine[column - 30]);
    EXPECT_TRUE((byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF)) << column;
    EXPECT_EQ(model.cell(12, column).byte, byte) << column;
    EXPECT_FALSE(model.cell(12, column).secondHalf) << column;
    EXPECT_EQ(model.cell(12, column).colour, 3) << column;
  }
  EXPECT_EQ(model.rowText(12), std::string(29, ' ') + utf8(u8"mixdesk ｾｷｶﾞｴﾌﾟﾛｸﾞﾗﾑ"));
  std::string rest = model.dumpText();
  EXPECT_EQ(rest.size(), 24 + model.rowText(12).size());
  EXPECT_EQ(sc.frontEnd.pauses().back(), 10000);
}

TEST_F(FinishTest, AFailedReportLeavesTheLayoutFileWithItsOldCounter) {
  writeBytes(kLayoutFileName, layoutFileBytes(7, {0, 6, 40, 55}));
  std::filesystem::create_directory(kReportFileName);  // cannot be opened as a file
  state.runCounter = 7;
  EXPECT_THROW(finishSeatChange(sc.console, state), FatalError);
  EXPECT_EQ(readBytes(kLayoutFileName), layoutFileBytes(7, {0, 6, 40, 55}));
}

}  // namespace
}  // namespace mixdesk
