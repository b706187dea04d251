// Known answers: SEITO.CSV's heading and rows are the class details' own format
// (roster/class_details.cpp); the names are this test's.
#include "roster/class_details.h"

#include <gtest/gtest.h>

#include <string>

#include "services/sjis.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::utf8;

// A roster of three: 山田太郎, 佐藤花子 and the vacant number 3 (Shift-JIS, as read).
ProgramState threeStudents() {
  ProgramState state;
  state.studentCount = 3;
  // Slots are indexed by attendance number, so slot 0 stays empty and the class fills 1 to 3,
  // matching studentCount.
  state.fullName[1] = "山田太郎";
  state.fullName[2] = "佐藤花子";
  state.fullName[3] = kVacantNameSjis;
  return state;
}

// An empty text is a valid answer, Sex::None, while nullopt means the text was not understood;
// parseDetails needs the two kept apart to tell a blank field from a bad one. 男女 begins with a
// known form yet gives nullopt, so the whole text has to match.
TEST(ClassDetails, SexesAsSchoolsWriteThem) {
  struct Case {
    const char8_t* text;
    std::optional<Sex> sex;
  };
  const Case cases[] = {
      {u8"男", Sex::Boy}, {u8"女", Sex::Girl},   {u8"M", Sex::Boy},        {u8"f", Sex::Girl},
      {u8"1", Sex::Boy},  {u8"2", Sex::Girl},    {u8"男子", Sex::Boy},     {u8"女子", Sex::Girl},
      {u8"", Sex::None},  {u8"3", std::nullopt}, {u8"男女", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseSex(utf8(c.text)), c.sex) << utf8(c.text);
  }
}

TEST(ClassDetails, TheFileReadsBackAsWritten) {
  std::vector<ClassDetail> rows(3);
  rows[0] = {1, utf8(u8"山田 太郎"), utf8(u8"やまだ たろう"), Sex::Boy, false, 0};
  // The comma forces quotes around the name. The reading holds quotes itself, so each is doubled
  // inside an outer pair: "アン" is written as """アン""".
  rows[1] = {2, utf8(u8"Smith, Anne"), utf8(u8"\"アン\""), Sex::Girl, false, 0};
  rows[2] = {17, utf8(u8"（欠番）"), "", Sex::None, true, 0};
  const std::string text = formatDetails(rows);
  EXPECT_EQ(text, utf8(u8"番号,氏名,よみ,性別,欠番\r\n"
                       u8"1,山田 太郎,やまだ たろう,男,\r\n"
                       u8"2,\"Smith, Anne\",\"\"\"アン\"\"\",女,\r\n"
                       u8"17,（欠番）,,,欠番\r\n"));
  const ClassDetails read = parseDetails(text);
  EXPECT_TRUE(read.problems.empty());
  ASSERT_EQ(read.rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(read.rows[i].number, rows[i].number);
    EXPECT_EQ(read.rows[i].fullName, rows[i].fullName);
    EXPECT_EQ(read.rows[i].reading, rows[i].reading);
    EXPECT_EQ(read.rows[i].sex, rows[i].sex);
    EXPECT_EQ(read.rows[i].vacant, rows[i].vacant);
    EXPECT_EQ(read.rows[i].line, static_cast<int>(i) + 2);
  }
}

TEST(ClassDetails, RowsThatCannotBeReadAreToldAndLeftOut) {
  const ClassDetails read =
      parseDetails(utf8(u8"番号,氏名,よみ,性別,欠番\n"
                        u8"x,山田,,男,\n"
                        u8"1,山田,,男,\n"
                        u8"1,佐藤,,女,\n"
                        u8"2,佐藤,,?,\n"
                        u8"61,鈴木,,,\n"));
  ASSERT_EQ(read.rows.size(), 1u);
  ASSERT_EQ(read.problems.size(), 4u);
  // rfind from position 0 equals 0 only when the text starts with that digit, here the line number
  // that opens a problem.
  EXPECT_EQ(read.problems[0].rfind("2", 0), 0u);
  EXPECT_EQ(read.problems[1].rfind("4", 0), 0u);
  EXPECT_EQ(read.problems[3].rfind("6", 0), 0u);
}

TEST(ClassDetails, ADetailAppliesOnlyToTheNameItBelongsTo) {
  // The roster was retyped: number 2 is now 佐藤花子 where the details know 鈴木一郎.
  const ClassDetails details =
      parseDetails(utf8(u8"番号,氏名,よみ,性別,欠番\r\n"
                        u8"1,山田太郎,やまだたろう,男,\r\n"
                        u8"2,鈴木一郎,すずきいちろう,男,\r\n"
                        u8"3,（欠番）,,,欠番\r\n"
                        u8"4,田中,,女,\r\n"));
  const AppliedDetails applied = applyDetails(details, threeStudents());
  EXPECT_EQ(applied.reading[1], utf8(u8"やまだたろう"));
  EXPECT_EQ(applied.sex[1], Sex::Boy);
  // A row set aside leaves its number at the defaults, with neither sex nor reading taken over.
  EXPECT_EQ(applied.sex[2], Sex::None);
  EXPECT_EQ(applied.reading[2], "");
  EXPECT_TRUE(applied.vacant[3]);
  EXPECT_EQ(applied.vacantCount(), 1);
  ASSERT_EQ(applied.notes.size(), 2u);
  EXPECT_EQ(
      applied.notes[0],
      utf8(u8"3行目：2 番の氏名が名簿（SEITO.DAT）では「佐藤花子」で、この行の「鈴木一郎」と違う"
           u8"ので、この行は使いません。"));
  EXPECT_EQ(applied.notes[1],
            utf8(u8"5行目：4 番は名簿（SEITO.DAT）にないので、この行は使いません。"));
}

TEST(ClassDetails, TheFileIsReplacedWholeAndMissingIsNone) {
  testing::WorkDirectory directory;
  EXPECT_FALSE(readDetailsText());
  EXPECT_FALSE(loadDetails(threeStudents()).any());
  // Puts a file in place first, so the next write has to replace one rather than create it.
  writeDetailsText("a");
  writeDetailsText(utf8(u8"番号,氏名,よみ,性別,欠番\r\n1,山田太郎,,女,\r\n"));
  EXPECT_EQ(loadDetails(threeStudents()).sex[1], Sex::Girl);
  removeDetailsFile();
  EXPECT_FALSE(readDetailsText());
  removeDetailsFile();  // nothing to remove is no failure
}

}  // namespace
}  // namespace mixdesk
