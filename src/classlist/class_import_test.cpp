// Known answers: the CP932 bytes are made by the program's own converter (services/sjis,
// held to CP932 in sjis_test), as a Japanese spreadsheet saves them; the messages are the
// import's English (classlist/class_import.cpp), copied.
#include "classlist/class_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classlist/csv_table.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

// The CP932 bytes of a UTF-8 text, as a Japanese spreadsheet saves it.
std::string cp932(const std::string& utf8) {
  std::string sjis;
  EXPECT_TRUE(utf8ToSjis(utf8, sjis)) << utf8;
  return sjis;
}

const std::string kBom = "\xEF\xBB\xBF";

// A student as the tests expect it: full name, display name, whether it was made.
struct Expected {
  std::string fullName;
  std::string displayName;
  bool made = false;
  bool operator==(const Expected&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Expected& e) {
  return out << "{" << e.fullName << ", " << e.displayName << (e.made ? ", made" : "") << "}";
}

std::vector<Expected> studentsOf(const ClassImport& imported) {
  std::vector<Expected> students;
  for (const ImportedStudent& s : imported.students) {
    students.push_back({s.fullName, s.displayName, s.madeDisplayName});
  }
  return students;
}

std::string errorsOf(const ClassImport& imported) {
  std::string text;
  for (const Problem& problem : imported.errors) text += describeProblem(problem) + "\n";
  return text;
}

struct FileCase {
  const char* name;
  std::string bytes;
  Encoding encoding;
  char separator;
  int headerLine;
  std::vector<Expected> students;
};

// Files as spreadsheets save them, and lists as teachers paste them.
TEST(ClassImport, ReadsFilesAsSpreadsheetsSaveThem) {
  const std::vector<FileCase> cases = {
      // Excel's "CSV UTF-8": a byte order mark, CR LF, a Japanese header.
      {"utf-8 with BOM",
       kBom + "氏名,表示名\r\n山田 太郎,ヤマダ\r\n佐藤 花子,サトウ\r\n",
       Encoding::Utf8,
       ',',
       1,
       {{"山田 太郎", "ヤマダ"}, {"佐藤 花子", "サトウ"}}},
      // Excel's plain "CSV" on a Japanese system: CP932, every column headed.
      {"cp932",
       cp932("出席番号,氏名,表示名\r\n1,髙橋 一郎,髙橋\r\n2,渡邊 ①子,渡邊\r\n"),
       Encoding::Cp932,
       ',',
       1,
       {{"髙橋 一郎", "髙橋"}, {"渡邊 ①子", "渡邊"}}},
      // Tab-separated text, an English header in another order, LF line ends.
      {"tab-separated, English header",
       "Short Name\tNo.\tName\nABE\t1\tABE KEN\n\t2\tITO AI\n",
       Encoding::Utf8,
       '\t',
       1,
       {{"ABE KEN", "ABE"}, {"ITO AI", "ITO", true}}},
      // Semicolons, as spreadsheets in some locales write; a header in Japanese, reordered,
      // with a column that is not the class's (ignored).
      {"semicolons, other columns",
       "ふりがな;表示名;名前\nやまだ;山田;山田 太郎\n",
       Encoding::Utf8,
       ';',
       1,
       {{"山田 太郎", "山田"}}},
      // Quoted fields: a comma, a line break typed in a cell (made one blank), blanks.
      {"quoted fields",
       "氏名,表示名\r\n\"Smith, John\",\"Smith\"\r\n\"山田\r\n太郎\", \"ヤマダ\" \r\n",
       Encoding::Utf8,
       ',',
       1,
       {{"Smith, John", "Smith"}, {"山田 太郎", "ヤマダ"}}},
      // A trailing empty line, and a row the spreadsheet left of separators only.
      {"trailing empty rows",
       "氏名,表示名\n青木 一,青木\n,\n\n",
       Encoding::Utf8,
       ',',
       1,
       {{"青木 一", "青木"}}},
      // No header, three columns: number, full name, display name; no line end at the end.
      {"three columns, no header",
       "1,青木 一,アオキ\n2,伊藤 二,イトウ",
       Encoding::Utf8,
       ',',
       0,
       {{"青木 一", "アオキ"}, {"伊藤 二", "イトウ"}}},
      // No header, two columns of names.
      {"two columns of names",
       cp932("青木 一,アオキ\r\n伊藤 二,\r\n"),
       Encoding::Cp932,
       ',',
       0,
       {{"青木 一", "アオキ"}, {"伊藤 二", "伊藤", true}}},
      // No header, two columns whose first is all numbers: numbers and full names.
      {"numbers and names",
       "1\t青木 一\n2\t伊藤 二\n",
       Encoding::Utf8,
       '\t',
       0,
       {{"青木 一", "青木", true}, {"伊藤 二", "伊藤", true}}},
      // A pasted column: one name a line, a comma inside a name, blank lines around.
      {"pasted list",
       "\n青木 一\r\nSmith, John\r\n  伊藤　二  \r\n\r\n",
       Encoding::Utf8,
       kNoSeparator,
       0,
       {{"青木 一", "青木", true}, {"Smith, John", "Smith", true}, {"伊藤　二", "伊藤", true}}},
      // A pasted column with its heading.
      {"pasted list with heading",
       "名前\n青木\n",
       Encoding::Utf8,
       kNoSeparator,
       1,
       {{"青木", "青木", true}}},
      // Full-width attendance numbers and header.
      {"full-width numbers",
       "Ｎｏ,氏名\n１,青木\n２,伊藤\n",
       Encoding::Utf8,
       ',',
       1,
       {{"青木", "青木", true}, {"伊藤", "伊藤", true}}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ClassImport imported = importClassList(c.bytes, std::nullopt);
    ASSERT_TRUE(imported.accepted()) << errorsOf(imported);
    EXPECT_EQ(imported.encoding, c.encoding);
    EXPECT_EQ(imported.separator, c.separator);
    EXPECT_EQ(imported.headerLine, c.headerLine);
    EXPECT_EQ(studentsOf(imported), c.students);
  }
}

// The names go into the roster as their CP932 bytes, NEC and IBM extensions included.
TEST(ClassImport, NamesTakeTheirShiftJisBytes) {
  const ClassImport imported = importClassList("髙橋 ①子,髙\n", std::nullopt);
  ASSERT_TRUE(imported.accepted()) << errorsOf(imported);
  ASSERT_EQ(imported.students.size(), 1u);
  EXPECT_EQ(imported.students[0].fullNameSjis, "\xFB\xFC\x8B\xB4\x20\x87\x40\x8E\x71");
  EXPECT_EQ(imported.students[0].displayNameSjis, "\xFB\xFC");
}

// --encoding overrides the detection: CP932 bytes that are also valid UTF-8 are read
// as CP932 when the user says so.
TEST(ClassImport, EncodingGivenOverridesTheDetection) {
  const std::string bytes = "\xE3\x81\x82\n";  // あ in UTF-8; three half-width kana in CP932
  EXPECT_EQ(studentsOf(importClassList(bytes, std::nullopt)),
            (std::vector<Expected>{{"あ", "あ", true}}));
  EXPECT_EQ(importClassList(bytes, Encoding::Cp932).encoding, Encoding::Cp932);
}

struct DerivedCase {
  const char* name;
  std::string list;
  std::vector<std::string> displayNames;
};

// A missing display name is the family name; students who would share one get the
// first character of their given name added; a name without blanks is taken whole.
TEST(ClassImport, MakesDisplayNames) {
  const std::vector<DerivedCase> cases = {
      {"family names, half-width and full-width blanks",
       "山田 太郎\n佐藤　花子\nABE KEN\n",
       {"山田", "佐藤", "ABE"}},
      {"no blank: the whole name", "山田太郎\n", {"山田太郎"}},
      // Two 山田: each gets the first character of the given name; 佐藤 stays alone.
      {"collision", "山田 太郎\n佐藤 花子\n山田 一郎\n", {"山田太", "佐藤", "山田一"}},
      // A made name that equals a name given to another student is told apart too; the
      // given one stays as it is.
      {"collision with a given name",
       "氏名,表示名\n山田 太郎,\n山田 一郎,山田\n",
       {"山田太", "山田"}},
      // Several blanks between family and given name.
      {"blanks between", "山田 　 太郎\n山田  一郎\n", {"山田太", "山田一"}},
      // A student with no given name keeps the family name in a collision.
      {"collision without a given name", "山田\n山田 一郎\n", {"山田", "山田一"}},
      // Family name first with a comma.
      {"comma after the family name", "\"Smith, John\"\n", {"Smith"}},
  };
  for (const DerivedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ClassImport imported = importClassList(c.list, std::nullopt);
    ASSERT_TRUE(imported.accepted()) << errorsOf(imported);
    std::vector<std::string> displayNames;
    for (const ImportedStudent& s : imported.students) displayNames.push_back(s.displayName);
    EXPECT_EQ(displayNames, c.displayNames);
  }
}

struct FailureCase {
  const char* name;
  std::string bytes;
  std::optional<Encoding> encoding;
  int line;
  int column;
  std::string what;
  std::string todo;  // empty: not compared
};

std::string longName(std::size_t characters) {
  std::string name;
  for (std::size_t i = 0; i < characters; ++i) name += "あ";
  return name;
}

std::string classOf(int students) {
  std::string list;
  for (int k = 1; k <= students; ++k) list += "生徒 " + std::to_string(k) + "\n";
  return list;
}

// Each failure with its place and message; nothing is taken from a refused list.
TEST(ClassImport, RefusesWithEachFailure) {
  const std::vector<FailureCase> cases = {
      {"too many students", classOf(61), std::nullopt, 61, 0,
       "the list has 61 students; a class holds at most 60",
       "split the class into lists of at most 60 students"},
      {"empty full name", "氏名,表示名\n青木,アオキ\n,イトウ\n", std::nullopt, 3, 1,
       "the full name is empty", "fill it in, or delete the line"},
      {"double quote", "\"O\"\"Brien\"\n", std::nullopt, 1, 1,
       "the name holds a double quote (\"), which the roster file cannot hold", ""},
      {"a stray quote in an unquoted field", "青木\nO\"Brien,x\n伊藤\n", std::nullopt, 2, 1,
       "a double quote out of place: only a field wholly in double quotes may hold one, written "
       "twice",
       "remove the double quote (a name cannot hold one)"},
      {"text after a closing quote", "青木,\"アオ\"キ\n", std::nullopt, 1, 2,
       "a double quote out of place: only a field wholly in double quotes may hold one, written "
       "twice",
       ""},
      {"character with a common form", "𠮷田 一\n", std::nullopt, 1, 1,
       "\"𠮷\" (U+20BB7) is a character Shift-JIS cannot hold",
       "write its common form \"吉\" instead"},
      {"compatibility ideograph", "氏名,表示名\n青木,\xEF\xA9\x85\n", std::nullopt, 2, 2,
       "\"\xEF\xA9\x85\" (U+FA45) is a character Shift-JIS cannot hold",
       "write its common form \"海\" instead"},
      {"variation selector", "葛\xF3\xA0\x84\x80城\n", std::nullopt, 1, 1,
       "\"\xF3\xA0\x84\x80\" (U+E0100) is a character Shift-JIS cannot hold",
       "remove the variation selector: write \"葛\" alone"},
      {"character without a common form", "青木 ♡\n", std::nullopt, 1, 1,
       "\"♡\" (U+2661) is a character Shift-JIS cannot hold",
       "write the name with another character, or in kana"},
      {"control character", "青木\x07\n", std::nullopt, 1, 1,
       "the name holds the control character U+0007", "remove it"},
      {"name over 255 bytes", longName(128) + "\n", std::nullopt, 1, 1,
       "the name takes 256 bytes in Shift-JIS; a name holds at most 255", "shorten the name"},
      {"display name over 255 bytes", "青木," + longName(130) + "\n", std::nullopt, 1, 2,
       "the name takes 260 bytes in Shift-JIS; a name holds at most 255", ""},
      {"number above a class", "1,青木,\n61,伊藤,\n", std::nullopt, 2, 1,
       "attendance number 61 is outside 1 to 60",
       "number the students from 1; a class holds at most 60"},
      {"number doubled", "1,青木,\n1,伊藤,\n", std::nullopt, 2, 1,
       "attendance number 1 is given twice (also on line 1)",
       "give each student a number of their own"},
      {"numbers out of order", "番号,氏名\n2,青木\n1,伊藤\n", std::nullopt, 2, 1,
       "attendance number 2 stands where 1 belongs", "sort the rows by attendance number"},
      {"not a number", "番号,氏名\n1,青木\n二,伊藤\n", std::nullopt, 3, 1,
       "\"二\" is not an attendance number", "write the number in digits"},
      {"one number left out", "番号,氏名\n1,青木\n,伊藤\n", std::nullopt, 3, 1,
       "the attendance number is empty", ""},
      {"unclosed quote", "氏名\n青木\n\"伊藤\n上田\n", std::nullopt, 3, 1,
       "a double quote opens a field that no double quote closes", ""},
      {"bytes of neither encoding", "青木\n\x81\x7F\n", std::nullopt, 2, 0,
       "bytes that are not CP932 text", "save the file as CSV (UTF-8 or Shift-JIS) again"},
      {"UTF-8 said, CP932 given", cp932("青木\n伊藤\n"), Encoding::Utf8, 1, 0,
       "bytes that are not UTF-8 text",
       "check the --encoding given, or save the file as CSV again"},
      // An old Mac spreadsheet's CR line ends count as lines too.
      {"bytes of neither encoding, CR line ends", "青木\r伊藤\r\xFF\r", std::nullopt, 3, 0,
       "bytes that are not CP932 text", ""},
      {"UTF-16", "\xFF\xFE\x30\x00", std::nullopt, 0, 0,
       "the file is UTF-16 text, which is not read here", ""},
      {"header without names", "番号,表示名\n1,青木\n", std::nullopt, 1, 0,
       "the header row has no column of full names", ""},
      {"two name columns", "氏名,名前\n青木,青木\n", std::nullopt, 1, 2,
       "a second column of the same kind as column 1 (氏名)", ""},
      {"four columns, no header", "1,青木,アオキ,男\n", std::nullopt, 1, 0,
       "4 columns and no header row to say which is which", ""},
      {"empty file", "", std::nullopt, 0, 0, "the file lists no students", ""},
      {"header only", kBom + "出席番号,氏名,表示名\r\n", std::nullopt, 0, 0,
       "the file lists no students, only a header row", ""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ClassImport imported = importClassList(c.bytes, c.encoding);
    ASSERT_FALSE(imported.accepted());
    EXPECT_TRUE(imported.students.empty());
    const Problem& first = imported.errors.front();
    EXPECT_EQ(first.line, c.line) << errorsOf(imported);
    EXPECT_EQ(first.column, c.column) << errorsOf(imported);
    EXPECT_EQ(first.what, c.what);
    if (!c.todo.empty()) {
      EXPECT_EQ(first.todo, c.todo);
    }
  }
}

// Every check runs: one list with many faults gets them all, in the order of the lines.
TEST(ClassImport, ListsEveryFailureAtOnce) {
  const ClassImport imported = importClassList(
      "出席番号,氏名,表示名\n1,,アオキ\n2,𠮷田 一,\"ヨシ\"\"ダ\"\n2,伊藤,\n61,上田,\n",
      std::nullopt);
  EXPECT_EQ(errorsOf(imported),
            "line 2, column 2 (氏名): the full name is empty\n"
            "    fill it in, or delete the line\n"
            "line 3, column 2 (氏名): \"𠮷\" (U+20BB7) is a character Shift-JIS cannot hold\n"
            "    write its common form \"吉\" instead\n"
            "line 3, column 3 (表示名): the name holds a double quote (\"), which the roster "
            "file cannot hold\n"
            "    remove the double quote, or write it as a full-width quote (”)\n"
            "line 4, column 1 (出席番号): attendance number 2 is given twice (also on line 3)\n"
            "    give each student a number of their own\n"
            "line 5, column 1 (出席番号): attendance number 61 is outside 1 to 60\n"
            "    number the students from 1; a class holds at most 60\n");
}

// A display name longer than a seat's cell is taken, with a note of how it will show;
// so is a display name two students share.
TEST(ClassImport, NotesLongAndSharedDisplayNames) {
  const ClassImport imported = importClassList(
      "氏名,表示名\n長谷川 一,長谷川一郎\n山田 一,ヤマダ\n山田 二,ヤマダ\n", std::nullopt);
  ASSERT_TRUE(imported.accepted()) << errorsOf(imported);
  ASSERT_EQ(imported.notes.size(), 2u);
  EXPECT_EQ(describeProblem(imported.notes[0]),
            "line 2, column 2 (表示名): the display name \"長谷川一郎\" takes 10 bytes; a seat's "
            "cell shows 8\n"
            "    the board shows \"長谷川一\" and the report \"長谷川\"; give a "
            "shorter display name to show it whole");
  EXPECT_EQ(imported.notes[1].line, 4);
  EXPECT_EQ(imported.notes[1].what, "students 2 and 3 both show as \"ヤマダ\"");
  // A double-byte character the cell or the report field would split is left out.
  const ClassImport split = importClassList("A長谷川一\n", std::nullopt);
  ASSERT_EQ(split.notes.size(), 1u);
  EXPECT_EQ(split.notes[0].column, 0);  // a made display name has no column of its own
  EXPECT_EQ(split.notes[0].todo,
            "the board shows \"A長谷川\" and the report \"A長谷\"; give a shorter display name to "
            "show it whole");
}

// A sheet as Excel saves it with a title row and a blank row above the header, and "?"
// where a character could not be saved: the header is found below them, and the preview
// says what was skipped and which names to look at.
TEST(ClassImport, FindsTheHeaderBelowATitleAndNotesQuestionMarks) {
  std::ifstream in(MIXDESK_SOURCE_DIR "/tests/fixtures/class_list_title_and_question_mark.csv",
                   std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  const ClassImport imported = importClassList(bytes, std::nullopt);
  ASSERT_TRUE(imported.accepted()) << errorsOf(imported);
  EXPECT_EQ(imported.headerLine, 3);
  EXPECT_EQ(
      studentsOf(imported),
      (std::vector<Expected>{{"?田　優奈", "?田"}, {"髙橋　一郎", "髙橋"}, {"渡邊　①子", "渡邊"}}));
  std::string notes;
  for (const Problem& problem : imported.notes) notes += describeProblem(problem) + "\n";
  EXPECT_EQ(notes,
            "line 1: the lines above the header on line 3 were skipped as a title\n"
            "    check that no student stands there\n"
            "line 4, column 2 (氏名): \"?田　優奈\" holds a question mark: the spreadsheet may "
            "have put it for a character it could not save\n"
            "    check the name, and write the character again in the list or in the roster\n"
            "line 4, column 3 (表示名): \"?田\" holds a question mark: the spreadsheet may have "
            "put it for a character it could not save\n"
            "    check the name, and write the character again in the list or in the roster\n");
  // A full-width "？" is noted as well.
  const ClassImport one = importClassList("名簿\n氏名\n山？\n", std::nullopt);
  ASSERT_TRUE(one.accepted()) << errorsOf(one);
  ASSERT_EQ(one.notes.size(), 2u);
  EXPECT_EQ(one.notes[0].what, "the lines above the header on line 2 were skipped as a title");
  EXPECT_EQ(one.notes[1].line, 3);
  // A row of two filled cells above the header is a student's, not a title: no header
  // is looked for below it.
  const ClassImport data = importClassList("1,山田\n出席番号,氏名\n", std::nullopt);
  EXPECT_EQ(data.headerLine, 0);
}

// The line of a row is where it starts, also after quoted line breaks and blank lines.
TEST(CsvTable, RowsKnowTheLineTheyStartOn) {
  const CsvTable table = readCsvTable("a,\"b\r\nc\"\r\n\r\n\"d\ne\nf\",g\rh\n", ',');
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0].line, 1);
  EXPECT_EQ(table.rows[0].fields, (std::vector<std::string>{"a", "b\r\nc"}));
  EXPECT_EQ(table.rows[1].line, 4);
  EXPECT_EQ(table.rows[2].line, 7);  // after a lone CR
  EXPECT_EQ(table.rows[2].fields, (std::vector<std::string>{"h"}));
}

// The separator is the one the first line holds most of, outside quotes.
TEST(CsvTable, DetectsTheSeparator) {
  EXPECT_EQ(detectSeparator("a,b\tc,d\n"), ',');
  EXPECT_EQ(detectSeparator("\"a;b;c\"\tx\n"), '\t');
  EXPECT_EQ(detectSeparator("\n\na;b\n"), ';');
  EXPECT_EQ(detectSeparator(",,\nab\n"), kNoSeparator);
  EXPECT_EQ(detectSeparator("山田 太郎\n"), kNoSeparator);
}

// Written fields are quoted only when they must be, as RFC 4180 says.
TEST(CsvTable, WritesLines) {
  EXPECT_EQ(csvLine({"1", "a,b", "say \"hi\"", "x\ny", " z", ""}),
            "1,\"a,b\",\"say \"\"hi\"\"\",\"x\ny\",\" z\",\r\n");
}

}  // namespace
}  // namespace mixdesk
