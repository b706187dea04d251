// Known answers: the labels are those of the fixture's record
// (tests/support/chart_testing.h's fixtureRecord); U+FFFD is what an undecodable byte
// becomes.
#include "chart/chart_model.h"

#include <gtest/gtest.h>

#include "support/chart_testing.h"

namespace mixdesk {
namespace {

using testing::sjis;

TEST(ChartModel, ReportFieldFitsLabelsToSixBytesAsTheReportDoes) {
  struct Case {
    std::string label;  // Shift-JIS
    std::string field;
  };
  const Case cases[] = {
      {"", "      "},                            // empty: six blanks
      {sjis("山田"), sjis("山田") + "  "},       // 4 bytes padded
      {sjis("山田太"), sjis("山田太")},          // exactly 6
      {sjis("山田太郎"), sjis("山田太")},        // cut after 6 bytes
      {"ABCDEFGH", "ABCDEF"},                    // single bytes cut at 6
      {sjis("A山田太郎"), sjis("A山田") + " "},  // the 6th byte would split 太
      {sjis("ｱｲｳｴｵｶｷ"), sjis("ｱｲｳｴｵｶ")},         // half-width katakana are one byte
      {"  \x81\x96  ", "  \x81\x96  "},          // the empty seat's label unchanged
      {"AB\x81", "AB\x81   "},                   // a lone lead byte kept as it is
  };
  for (const Case& c : cases) EXPECT_EQ(reportField(c.label), c.field) << c.label;
}

TEST(ChartModel, TeacherViewIsTheStudentViewTurnedHalfATurn) {
  EXPECT_EQ(seatAt(View::Student, 0, 0), 0);
  EXPECT_EQ(seatAt(View::Student, 0, 6), 6);
  EXPECT_EQ(seatAt(View::Student, 7, 6), 55);
  EXPECT_EQ(seatAt(View::Teacher, 0, 0), 55);  // the back right corner, seen from the desk
  EXPECT_EQ(seatAt(View::Teacher, 0, 6), 49);
  EXPECT_EQ(seatAt(View::Teacher, 7, 6), 0);
  for (int line = 0; line < kSeatRows; ++line) {
    for (int place = 0; place < kSeatColumns; ++place) {
      EXPECT_EQ(seatAt(View::Teacher, line, place),
                seatAt(View::Student, kSeatRows - 1 - line, kSeatColumns - 1 - place));
    }
  }
}

TEST(ChartModel, ControlCharactersInNamesBecomeReplacementCharacters) {
  EXPECT_EQ(readableText(sjis("山田") + "\r\n\x1B[2J\x7F"), "山田\uFFFD\uFFFD\uFFFD[2J\uFFFD");
  EXPECT_EQ(readableText("\x80"), "\uFFFD");  // undecodable as before
}

TEST(ChartModel, RecordGivesSeatsNamesAndFrontSeats) {
  JournalRecord record = testing::fixtureRecord();
  // A student the seat change left without a seat is listed but drawn nowhere.
  JournalStudent unseated;
  unseated.number = 39;
  unseated.fullName = sjis("未定");
  record.students.push_back(unseated);
  const Chart chart = chartFromRecord(record);
  EXPECT_TRUE(chart.fromJournal);
  EXPECT_EQ(chart.date, "2025-04-08");
  EXPECT_EQ(chart.seats[0].kind, SeatKind::Closed);
  EXPECT_EQ(chart.seats[0].field, "      ");
  EXPECT_EQ(chart.seats[42].kind, SeatKind::Empty);
  EXPECT_EQ(chart.seats[42].field, "  ＊  ");
  const ChartSeat& seat = chart.seats[3];
  EXPECT_EQ(seat.kind, SeatKind::Taken);
  EXPECT_EQ(seat.number, 3);
  EXPECT_EQ(seat.fullName, "上野健太");
  EXPECT_EQ(seat.displayName, "上野");
  EXPECT_EQ(seat.field, "上野  ");
  EXPECT_TRUE(seat.front);
  EXPECT_EQ(chart.seats[25].field, "ｼｭﾅｲﾀﾞ");
  ASSERT_EQ(chart.students.size(), 39u);
  EXPECT_EQ(chart.students.back().seat, -1);
  EXPECT_EQ(chart.students.back().fullName, "未定");
}

}  // namespace
}  // namespace mixdesk
