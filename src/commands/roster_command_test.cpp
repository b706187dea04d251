// Known answers: the messages and the table's texts are the roster command's English
// (commands/roster_command.cpp), copied; the column widths are counted by hand
// (services/text_width); SEITO.DAT's bytes are built by the roster file's rules.
#include "commands/roster_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "classlist/workbook_table.h"
#include "frontends/scripted_front_end.h"
#include "roster/class_details.h"
#include "roster/roster_entry.h"
#include "roster/roster_file.h"
#include "services/sjis.h"
#include "support/work_directory.h"
#include "support/workbook_files.h"

namespace mixdesk {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::writeBytes;

// What a command printed on one of its streams.
class Capture {
 public:
  Capture() : file_(open_memstream(&data_, &size_)) {}
  ~Capture() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(data_);
  }
  std::FILE* file() { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

std::string sjis(const std::string& utf8) {
  std::string bytes;
  EXPECT_TRUE(utf8ToSjis(utf8, bytes)) << utf8;
  return bytes;
}

class RosterCommandTest : public ::testing::Test {
 protected:
  int import(const std::string& list, bool replace = false, bool dryRun = false) {
    writeBytes("list.csv", list);
    RosterImportRequest request;
    request.file = "list.csv";
    request.replace = replace;
    request.dryRun = dryRun;
    return runRosterImport(request, out.file(), err.file());
  }

  // The roster file the roster entry writes when the class is typed in, name by name.
  static std::string typedRoster(const std::vector<std::pair<std::string, std::string>>& names) {
    ScriptedConsole sc;
    ProgramState state;
    std::string keys = std::to_string(names.size()) + "\r";
    for (const auto& [full, display] : names) keys += sjis(full) + "\r" + sjis(display) + "\ry";
    sc.frontEnd.type(keys);
    EXPECT_THROW(rosterEntry(sc.console, state), ScriptEnded);  // waits for Space
    return readBytes(kRosterFileName);
  }

  // Imports a file of these bytes under the name, with the sheet named.
  int importFile(const std::string& name, const std::string& bytes, const std::string& sheet = "") {
    writeBytes(name, bytes);
    RosterImportRequest request;
    request.file = name;
    request.sheet = sheet;
    return runRosterImport(request, out.file(), err.file());
  }

  Capture out, err;

 private:
  testing::WorkDirectory directory_;
};

// The imported file is byte for byte what the roster entry writes for the same class,
// CP932's NEC and IBM characters, full-width blanks and made display names included.
TEST_F(RosterCommandTest, WritesWhatTheRosterEntryWrites) {
  const std::string typed = typedRoster(
      {{"山田 太郎", "山田"}, {"髙橋　①子", "髙橋"}, {"ABE KEN", "ABE"}, {"ｲﾄｳ ｹﾝ", "ｲﾄｳ"}});
  fs::remove(kRosterFileName);
  ASSERT_EQ(import(sjis("氏名,表示名\r\n山田 太郎,\r\n髙橋　①子,髙橋\r\nABE KEN,\r\nｲﾄｳ ｹﾝ,\r\n")),
            kCommandOk)
      << err.text();
  EXPECT_EQ(readBytes(kRosterFileName), typed);
}

// An export imported again gives the same roster file, in either encoding.
TEST_F(RosterCommandTest, ExportThenImportGivesTheSameRoster) {
  ASSERT_EQ(import("\"Smith, John\"\n山田 太郎\n山田 花子\n佐藤\n"), kCommandOk) << err.text();
  const std::string roster = readBytes(kRosterFileName);
  for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp932}) {
    SCOPED_TRACE(encodingName(encoding));
    ASSERT_EQ(runRosterExport("class.csv", encoding, out.file(), err.file(), true), kCommandOk)
        << err.text();
    const std::string csv = readBytes("class.csv");
    EXPECT_EQ(csv.starts_with("\xEF\xBB\xBF"), encoding == Encoding::Utf8);
    fs::remove(kRosterFileName);
    RosterImportRequest request;
    request.file = "class.csv";
    ASSERT_EQ(runRosterImport(request, out.file(), err.file()), kCommandOk) << err.text();
    EXPECT_EQ(readBytes(kRosterFileName), roster);
  }
  EXPECT_EQ(readBytes("class.csv"),
            sjis("出席番号,氏名,表示名\r\n1,\"Smith, John\",Smith\r\n2,山田 太郎,山田太\r\n"
                 "3,山田 花子,山田花\r\n4,佐藤,佐藤\r\n"));
}

// --replace keeps the old roster as SEITO.BAK before writing the new one; without it
// an existing roster is left alone.
TEST_F(RosterCommandTest, ReplaceKeepsTheOldRosterAsBackup) {
  const std::string old = "1\r\n\"OLD\",\"O\"\r\n";
  writeBytes(kRosterFileName, old);
  writeBytes(kRosterBackupName, "older");
  EXPECT_EQ(import("青木\n"), kCommandFailed);
  EXPECT_NE(err.text().find("give --replace"), std::string::npos) << err.text();
  EXPECT_EQ(readBytes(kRosterFileName), old);
  EXPECT_EQ(readBytes(kRosterBackupName), "older");

  ASSERT_EQ(import("青木\n", true), kCommandOk) << err.text();
  EXPECT_EQ(readBytes(kRosterBackupName), old);
  EXPECT_EQ(readBytes(kRosterFileName), sjis("1\r\n\"青木\",\"青木\"\r\n"));
  EXPECT_NE(out.text().find("kept as SEITO.BAK"), std::string::npos) << out.text();
}

// --replace keeps the details file it replaces as SEITO.CSV.BAK (before anything is
// written, so that a failure to keep it leaves every file as it was); a list without
// details leaves SEITO.CSV alone and keeps no copy of it.
TEST_F(RosterCommandTest, ReplaceKeepsTheOldDetailsAsBackup) {
  const std::string oldRoster = "1\r\n\"OLD\",\"O\"\r\n";
  const std::string oldDetails = "番号,氏名,よみ,性別,欠番\r\n1,OLD,おーるど,男,\r\n";
  const auto folder = [] {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (name == "list.csv") continue;
      files[name] = entry.is_directory() ? "<directory>" : readBytes(entry.path());
    }
    return files;
  };
  const std::string withSexes = "氏名,性別\n青木,女\n";

  writeBytes(kRosterFileName, oldRoster);
  writeBytes(kDetailsFileName, oldDetails);
  fs::create_directory(kDetailsBackupName);
  const auto before = folder();
  EXPECT_EQ(import(withSexes, true), kCommandFailed);
  EXPECT_NE(err.text().find("cannot keep the old SEITO.CSV as SEITO.CSV.BAK"), std::string::npos)
      << err.text();
  EXPECT_EQ(folder(), before);
  fs::remove(kDetailsBackupName);

  ASSERT_EQ(import("氏名\n伊藤\n", true), kCommandOk) << err.text();
  EXPECT_EQ(readBytes(kDetailsFileName), oldDetails);
  EXPECT_FALSE(fs::exists(kDetailsBackupName));

  ASSERT_EQ(import(withSexes, true), kCommandOk) << err.text();
  EXPECT_EQ(readBytes(kDetailsBackupName), oldDetails);
  EXPECT_EQ(readBytes(kDetailsFileName), "番号,氏名,よみ,性別,欠番\r\n1,青木,,女,\r\n");
  EXPECT_NE(out.text().find("the old one is kept as SEITO.CSV.BAK"), std::string::npos)
      << out.text();
  // A first import into a folder holding only a stray SEITO.CSV keeps it too.
  fs::remove(kRosterFileName);
  writeBytes(kDetailsFileName, oldDetails);
  ASSERT_EQ(import("氏名,性別\n上田,男\n"), kCommandOk) << err.text();
  EXPECT_EQ(readBytes(kDetailsBackupName), oldDetails);
}

// A refused import, a dry run and a failed write leave every file of the folder as it
// was, and nothing beside them.
TEST_F(RosterCommandTest, RefusedImportLeavesEveryFileAsItWas) {
  writeBytes(kRosterFileName, "1\r\n\"OLD\",\"O\"\r\n");
  writeBytes(kRosterBackupName, "older");
  const auto folder = [] {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (name != "list.csv") files[name] = readBytes(entry.path());
    }
    return files;
  };
  const auto before = folder();
  EXPECT_EQ(import(",青木\n𠮷田\n", true), kCommandFailed);
  EXPECT_EQ(folder(), before);
  EXPECT_NE(err.text().find("2 problems; nothing was written"), std::string::npos) << err.text();
  EXPECT_EQ(import("", true), kCommandFailed);
  EXPECT_EQ(folder(), before);
  EXPECT_EQ(import("青木\n", true, true), kCommandOk);
  EXPECT_EQ(folder(), before);
  EXPECT_NE(out.text().find("Dry run: nothing was written."), std::string::npos);
}

// The preview shows the class as the board will show it, the made display names
// marked, with the notes; show prints the roster file the same way.
TEST_F(RosterCommandTest, PreviewAndShow) {
  ASSERT_EQ(import("氏名,表示名\n山田 太郎,\n長谷川 一,長谷川一郎\n"), kCommandOk) << err.text();
  EXPECT_EQ(out.text(),
            "list.csv (UTF-8, comma-separated, header row on line 1): 2 students\n"
            "No.  Full name  Display name (as on the board)\n"
            "  1  山田 太郎  山田 *\n"
            "  2  長谷川 一  長谷川一…\n"
            "* display name made from the full name\n"
            "Notes:\n"
            "  line 3, column 2 (表示名): the display name \"長谷川一郎\" takes 10 bytes; a seat's "
            "cell shows 8\n"
            "      the board shows \"長谷川一\" and the report \"長谷川\"; give a "
            "shorter display name to show it whole\n"
            "SEITO.DAT written with 2 students.\n");
  Capture shown;
  ASSERT_EQ(runRosterShow(shown.file(), err.file()), kCommandOk);
  EXPECT_EQ(shown.text(),
            "SEITO.DAT: 2 students\n"
            "No.  Full name  Display name (as on the board)\n"
            "  1  山田 太郎  山田\n"
            "  2  長谷川 一  長谷川一…\n");
}

// A name that holds control characters (here an escape sequence that would clear the
// screen, and a bell) is shown with them visible; the columns stay in line.
TEST_F(RosterCommandTest, ShowMakesControlCharactersVisible) {
  writeBytes(kRosterFileName, "2\r\n\"A\x1B[2JB\",\"\x1B]0;x\x07\"\r\n\"C\",\"c\x7F\"\r\n");
  Capture shown;
  ASSERT_EQ(runRosterShow(shown.file(), err.file()), kCommandOk) << err.text();
  EXPECT_EQ(shown.text(),
            "SEITO.DAT: 2 students\n"
            "No.  Full name  Display name (as on the board)\n"
            "  1  A^[[2JB    ^[]0;x^G\n"
            "  2  C          c^?\n");
}

// The columns line up on the terminal the table is printed on, where a character of
// ambiguous width (①, ※, Greek) takes one column though Shift-JIS gives it two bytes:
// counted by hand, "山田 太郎" and "髙橋　①子" both take 9 columns, as "Full name" does, so
// no name is padded; "※α" takes 2, padded by 7.
TEST_F(RosterCommandTest, ShowAlignsNamesWithAmbiguousCharacters) {
  writeBytes(kRosterFileName, sjis("3\r\n\"山田 太郎\",\"山田\"\r\n\"髙橋　①子\",\"髙橋\"\r\n"
                                   "\"※α\",\"α\"\r\n"));
  Capture shown;
  ASSERT_EQ(runRosterShow(shown.file(), err.file()), kCommandOk) << err.text();
  EXPECT_EQ(shown.text(),
            "SEITO.DAT: 3 students\n"
            "No.  Full name  Display name (as on the board)\n"
            "  1  山田 太郎  山田\n"
            "  2  髙橋　①子  髙橋\n"
            "  3  ※α         α\n");
}

// Export and show say plainly when there is no roster, or a damaged one.
TEST_F(RosterCommandTest, MissingOrDamagedRoster) {
  EXPECT_EQ(runRosterShow(out.file(), err.file()), kCommandFailed);
  EXPECT_EQ(runRosterExport("class.csv", Encoding::Utf8, out.file(), err.file()), kCommandFailed);
  EXPECT_FALSE(fs::exists("class.csv"));
  writeBytes(kRosterFileName, "2\r\n\"A\",\"B\"\r\n");
  EXPECT_EQ(runRosterShow(out.file(), err.file()), kCommandFailed);
  EXPECT_EQ(err.text(),
            "mixdesk roster: there is no SEITO.DAT in this folder (import a class list first)\n"
            "mixdesk roster: there is no SEITO.DAT in this folder (import a class list first)\n"
            "mixdesk roster: SEITO.DAT ends before its last student: the file is damaged\n");
}

const std::string kFixtures = MIXDESK_SOURCE_DIR "/tests/fixtures/";

// The class as LibreOffice Calc saves it as .xlsx from the CSV file (numbers as numbers,
// texts as shared strings, one text in several runs) gives the roster file of the CSV
// import byte for byte; the preview says which sheet was read.
// The fixture was made with LibreOffice 7.4:
//   soffice --headless --infilter="CSV:44,34,76,1,1/1/2/2/3/2"
//     --convert-to xlsx:"Calc MS Excel 2007 XML" class_calc.csv
TEST_F(RosterCommandTest, WorkbookSavedByCalcGivesTheRosterOfItsCsv) {
  ASSERT_EQ(importFile("class.csv", readBytes(kFixtures + "class_calc.csv")), kCommandOk)
      << err.text();
  const std::string fromCsv = readBytes(kRosterFileName);
  fs::remove(kRosterFileName);
  ASSERT_EQ(importFile("名簿.xlsx", readBytes(kFixtures + "class_calc.xlsx")), kCommandOk)
      << err.text();
  EXPECT_EQ(readBytes(kRosterFileName), fromCsv);
  EXPECT_NE(out.text().find("名簿.xlsx (Excel workbook, sheet class_calc, header row on row 1): "
                            "7 students"),
            std::string::npos)
      << out.text();
}

// A damaged workbook, a zip bomb, a sheet without a header row, a name Shift-JIS cannot
// hold: each refused with its message, the cell named as Excel names it, nothing written.
TEST_F(RosterCommandTest, RefusedWorkbooksWriteNothing) {
  const std::string sound = readBytes(kFixtures + "class_calc.xlsx");
  testing::ZipParts bomb = testing::workbookParts("", "");
  bomb[2].second = "<sst>" + std::string(kMaxWorkbookPartBytes + 1, ' ') + "</sst>";
  const std::string row =
      "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\" t=\"s\"><v>0</v></c>"
      "<c r=\"C3\" t=\"s\"><v>1</v></c><c r=\"D3\" t=\"s\"><v>2</v></c></row>";
  const std::string texts = "<si><t>青木　一郎</t></si><si><t>あおき</t></si><si><t>男</t></si>";
  const std::string header =
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>番号</t></is></c>"
      "<c r=\"B2\" t=\"inlineStr\"><is><t>氏名</t></is></c></row>";
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"damaged", sound.substr(0, sound.size() / 2),
       "the file is not a readable Excel workbook (.xlsx)"},
      {"zip bomb", testing::zipOf(bomb), "the workbook unpacks to more than"},
      {"no header", testing::zipOf(testing::workbookParts(row, texts)),
       "row 3: 4 columns and no header row to say which is which"},
      {"bad name",
       testing::zipOf(testing::workbookParts(
           header + "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\" t=\"s\"><v>0</v></c></row>",
           "<si><t>𠮷田　優奈</t></si>")),
       "cell B3 (氏名): \"𠮷\" (U+20BB7) is a character Shift-JIS cannot hold"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string before = err.text();
    EXPECT_EQ(importFile("list.xlsx", test.bytes), kCommandFailed);
    const std::string said = err.text().substr(before.size());
    EXPECT_NE(said.find("nothing was written"), std::string::npos) << said;
    EXPECT_NE(said.find(test.message), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(kRosterFileName));
  }
  // A sheet the workbook does not have: the sheets it has, and what to do.
  EXPECT_EQ(importFile("list.xlsx", sound, "名簿"), kCommandFailed);
  EXPECT_NE(err.text().find("the workbook has no sheet named '名簿' (it has: class_calc)\n"
                            "      give --sheet the name of one of the workbook's sheets"),
            std::string::npos)
      << err.text();
  // --sheet names a sheet of a workbook only.
  EXPECT_EQ(importFile("list.csv", "青木\n", "名簿"), kCommandUsage);
  EXPECT_FALSE(fs::exists(kRosterFileName));
}

// A class list as a school writes it: CP932, 出席番号,氏名,ふりがな,性別, number 17 gone
// after a transfer. SEITO.DAT is what the roster entry writes with 「（欠番）」 at 17, the
// details file keeps the readings, the sexes and the vacancy, and the export gives the
// same columns back, which import again into the same two files.
TEST_F(RosterCommandTest, AClassListWithReadingsSexesAndAVacantNumber) {
  const char* families[] = {"青木", "伊藤", "上田", "江藤", "大野", "加藤", "木村", "工藤", "小林",
                            "佐藤", "清水", "鈴木", "関",   "高橋", "田中", "中村", "",     "西田"};
  const char* readings[] = {"あおき", "いとう",   "うえだ",   "えとう",   "おおの", "かとう",
                            "きむら", "くどう",   "こばやし", "さとう",   "しみず", "すずき",
                            "せき",   "たかはし", "たなか",   "なかむら", "",       "にしだ"};
  std::string list = "出席番号,氏名,ふりがな,性別\r\n";
  std::string details = "番号,氏名,よみ,性別,欠番\r\n";
  std::vector<std::pair<std::string, std::string>> typed;
  for (int k = 1; k <= 18; ++k) {
    if (k == 17) {
      typed.emplace_back("（欠番）", "（欠番）");
      details += "17,（欠番）,,,欠番\r\n";
      continue;
    }
    const bool boy = k % 2 == 1;
    const std::string name = std::string(families[k - 1]) + " " + (boy ? "太郎" : "花子");
    const std::string reading = std::string(readings[k - 1]) + (boy ? " たろう" : " はなこ");
    // Student 5's sex is not recorded; 2 is written as schools' codes write it.
    const std::string sex = k == 5 ? "" : k == 2 ? "2" : boy ? "男" : "女";
    list += std::to_string(k) + "," + name + "," + reading + "," + sex + "\r\n";
    details += std::to_string(k) + "," + name + "," + reading + "," +
               (k == 5 ? ""
                : boy  ? "男"
                       : "女") +
               ",\r\n";
    typed.emplace_back(name, families[k - 1]);
  }
  const std::string expectedRoster = typedRoster(typed);
  fs::remove(kRosterFileName);
  ASSERT_EQ(import(sjis(list)), kCommandOk) << err.text();
  EXPECT_EQ(readBytes(kRosterFileName), expectedRoster);
  EXPECT_EQ(readBytes(kDetailsFileName), details);
  EXPECT_NE(out.text().find("the list has no student at number 17"), std::string::npos)
      << out.text();
  // The placeholder at 17 is no student: 17 students and a vacant number.
  EXPECT_NE(out.text().find("header row on line 1): 17 students and 1 vacant number\n"),
            std::string::npos)
      << out.text();
  EXPECT_NE(out.text().find("SEITO.DAT written with 17 students and 1 vacant number.\n"),
            std::string::npos)
      << out.text();

  Capture shown;
  ASSERT_EQ(runRosterShow(shown.file(), err.file()), kCommandOk);
  EXPECT_NE(shown.text().find(" 5  大野 太郎  おおの たろう         大野\n"), std::string::npos)
      << shown.text();
  EXPECT_NE(shown.text().find("17  （欠番）                         (vacant: no seat)\n"),
            std::string::npos)
      << shown.text();
  EXPECT_NE(shown.text().find("18  西田 花子  にしだ はなこ    女   西田\n"), std::string::npos);
  EXPECT_EQ(shown.text().rfind("SEITO.DAT: 17 students and 1 vacant number\n", 0), 0u)
      << shown.text();

  Capture exportOut;
  ASSERT_EQ(runRosterExport("class.csv", Encoding::Cp932, exportOut.file(), err.file()),
            kCommandOk);
  EXPECT_EQ(exportOut.text(), "class.csv written with 17 students (CP932).\n");
  const std::string exported = readBytes("class.csv");
  EXPECT_EQ(exported.substr(0, exported.find("\r\n") + 2),
            sjis("出席番号,氏名,表示名,ふりがな,性別\r\n"));
  EXPECT_NE(exported.find(sjis("16,中村 花子,中村,なかむら はなこ,女\r\n18,西田")),
            std::string::npos);
  // Imported again into an empty folder: the same two files.
  fs::remove(kRosterFileName);
  fs::remove(kDetailsFileName);
  ASSERT_EQ(import(exported), kCommandOk) << err.text();
  EXPECT_EQ(readBytes(kRosterFileName), expectedRoster);
  EXPECT_EQ(readBytes(kDetailsFileName), details);
}

// A roster retyped at the console no longer holds the names the details belong to: those
// details are set aside with a note, the others still apply.
TEST_F(RosterCommandTest, ADetailOfAnotherNameIsSetAside) {
  ASSERT_EQ(import("番号,氏名,性別\r\n1,青木 太郎,男\r\n2,伊藤 花子,女\r\n"), kCommandOk);
  writeBytes(kRosterFileName, "2\r\n\"" + sjis("青木 太郎") + "\",\"" + sjis("青木") + "\"\r\n\"" +
                                  sjis("井上 咲") + "\",\"" + sjis("井上") + "\"\r\n");
  Capture shown;
  ASSERT_EQ(runRosterShow(shown.file(), err.file()), kCommandOk);
  EXPECT_EQ(
      shown.text(),
      "SEITO.DAT: 2 students\n"
      "No.  Full name  Sex  Display name (as on the board)\n"
      "  1  青木 太郎  男   青木\n"
      "  2  井上 咲         井上\n"
      "Notes on SEITO.CSV:\n"
      "  3行目：2 番の氏名が名簿（SEITO.DAT）では「井上 咲」で、この行の「伊藤 花子」と違うので、"
      "この行は使いません。\n");
}

}  // namespace
}  // namespace mixdesk
