// Known answers: the workbooks are made here with libxlsxwriter, or are such a workbook cut
// or changed as each case says; the messages are the import's English
// (classlist/workbook_table.cpp).
#include "classlist/workbook_table.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "support/work_directory.h"
#include "support/workbook_files.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::workbookParts;
using testing::WorkDirectory;
using testing::zipOf;

std::vector<std::vector<std::string>> fieldsOf(const CsvTable& table) {
  std::vector<std::vector<std::string>> rows;
  for (const CsvRow& row : table.rows) rows.push_back(row.fields);
  return rows;
}

// libxlsxwriter writes its texts as shared strings, and in its constant-memory mode as
// inline strings: both read to the same rows, numbers as digits, gaps as empty fields,
// blank rows left out and the rows' numbers kept.
TEST(WorkbookTable, SharedAndInlineStringsAndNumbersReadAlike) {
  WorkDirectory work;
  for (const bool inlineStrings : {false, true}) {
    SCOPED_TRACE(inlineStrings ? "inline" : "shared");
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt("made.xlsx", &options);
    workbook_add_worksheet(book, "表紙");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "名簿");
    worksheet_write_string(sheet, 0, 0, "出席番号", nullptr);
    worksheet_write_string(sheet, 0, 1, "氏名", nullptr);
    worksheet_write_number(sheet, 1, 0, 1, nullptr);
    worksheet_write_string(sheet, 1, 1, "𠮷田　優奈", nullptr);
    worksheet_write_number(sheet, 3, 0, 2.5, nullptr);
    worksheet_write_string(sheet, 3, 2, "ｻﾄｳ", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    const WorkbookTable read = readWorkbookTable(readBytes("made.xlsx"), "名簿");
    ASSERT_TRUE(read.read) << read.error;
    EXPECT_EQ(read.sheet, "名簿");
    EXPECT_EQ(read.sheets, (std::vector<std::string>{"表紙", "名簿"}));
    EXPECT_EQ(fieldsOf(read.table),
              (std::vector<std::vector<std::string>>{
                  {"出席番号", "氏名"}, {"1", "𠮷田　優奈"}, {"2.5", "", "ｻﾄｳ"}}));
    ASSERT_EQ(read.table.rows.size(), 3u);
    EXPECT_EQ(read.table.rows[2].line, 4);
    // Without a name, the first sheet.
    const WorkbookTable first = readWorkbookTable(readBytes("made.xlsx"), "");
    ASSERT_TRUE(first.read) << first.error;
    EXPECT_EQ(first.sheet, "表紙");
    EXPECT_TRUE(first.table.rows.empty());
  }
}

// Japanese Excel keeps the reading of a text beside it (<rPh>): no part of the cell. A
// text of several runs is joined.
TEST(WorkbookTable, PhoneticGuidesAreLeftOutAndRunsJoined) {
  WorkDirectory work;
  const std::string bytes = zipOf(workbookParts(
      "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"s\"><v>1</v></c>"
      "<c r=\"D2\" t=\"inlineStr\"><is><t>ｲﾝﾗｲﾝ</t></is></c></row>",
      "<si><t>山田</t><rPh sb=\"0\" eb=\"2\"><t>ヤマダ</t></rPh><phoneticPr fontId=\"1\"/></si>"
      "<si><r><t>森,</t></r><r><t xml:space=\"preserve\"> 結菜</t></r></si>"));
  const WorkbookTable read = readWorkbookTable(bytes, "");
  ASSERT_TRUE(read.read) << read.error;
  EXPECT_EQ(fieldsOf(read.table),
            (std::vector<std::vector<std::string>>{{"", "山田", "森, 結菜", "ｲﾝﾗｲﾝ"}}));
}

// Each file that is no sound workbook is refused with what is wrong: never a crash,
// never an endless read.
TEST(WorkbookTable, DamagedWorkbooksAndZipBombsAreRefused) {
  WorkDirectory work;
  const std::string sound = readBytes(MIXDESK_SOURCE_DIR "/tests/fixtures/class_calc.xlsx");
  ASSERT_TRUE(readWorkbookTable(sound, "").read);
  // Bytes changed inside the sheet's packed data.
  std::string flipped = sound;
  const std::size_t sheet = sound.find("xl/worksheets/sheet1.xml");
  ASSERT_NE(sheet, std::string::npos);
  for (std::size_t k = sheet + 60; k < sheet + 120; ++k)
    flipped[k] = static_cast<char>(flipped[k] ^ 0x5A);
  testing::ZipParts bomb = workbookParts("", "");
  bomb[3].second = "<?xml version=\"1.0\"?><worksheet><sheetData>" +
                   std::string(kMaxWorkbookPartBytes, ' ') + "</sheetData></worksheet>";
  testing::ZipParts entities = workbookParts("", "");
  entities[2].second =
      "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
      "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><sst><si><t>&b;</t></si></sst>";
  const struct {
    const char* name;
    std::string bytes;
    const char* sheet;
    const char* message;
  } cases[] = {
      {"cut short", sound.substr(0, sound.size() - 40), "", "not a readable Excel workbook"},
      {"bytes changed", flipped, "", "damaged"},
      {"zip bomb", zipOf(bomb), "", "unpacks to more than"},
      {"entities", zipOf(entities), "", "damaged"},
      {"no workbook part", zipOf({{"a.txt", "a"}}), "", "not a readable Excel workbook"},
      {"no such sheet", sound, "名簿", "no sheet named '名簿' (it has: class_calc)"},
      {"text out of range",
       zipOf(workbookParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>", "")), "",
       "damaged"},
      {"rows out of order", zipOf(workbookParts("<row r=\"3\"></row><row r=\"2\"></row>", "")), "",
       "out of order"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const WorkbookTable read = readWorkbookTable(test.bytes, test.sheet);
    EXPECT_FALSE(read.read);
    EXPECT_NE(read.error.find(test.message), std::string::npos) << read.error;
  }
}

TEST(WorkbookTable, CellNamesAreExcels) {
  EXPECT_EQ(cellName(1, 1), "A1");
  EXPECT_EQ(cellName(3, 12), "C12");
  EXPECT_EQ(cellName(26, 2), "Z2");
  EXPECT_EQ(cellName(27, 2), "AA2");
  EXPECT_EQ(cellName(703, 9), "AAA9");
}

}  // namespace
}  // namespace mixdesk
