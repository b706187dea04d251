// Known answers: the problems are counted from each case's rules file; U+001B and the JSON
// are the reader's own forms (rules/rules_file.cpp).
#include "rules/rules_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "rules/rules_check.h"
#include "rules/rules_text.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

// The example of the README and the manual page.
constexpr const char* kExample = R"(# 席替えの規則
[[fixed]]             # 固定席
student = 12
row = 1               # 前から何番目
column = 4            # 左から何列目（生徒から見て）
[[front]]             # 前の方
students = [3, 17]
rows = 2
[[back]]
students = [8]
rows = 2
[[apart]]             # 離す
students = [5, 9, 21]
distance = 2
[[near]]              # 近くに
students = [1, 2]
distance = 1
[move]                # 前回と違う席
neighbours = true
)";

TEST(RulesFile, TheExampleReadsInTheOrderOfTheFile) {
  RulesFile file = parseRules(kExample);
  ASSERT_TRUE(file.problems.empty());
  const std::vector<SeatRule>& rules = file.rules.rules;
  ASSERT_EQ(rules.size(), 6u);
  EXPECT_EQ(rules[0].kind, RuleKind::Assigned);
  EXPECT_EQ(rules[0].students, std::vector<long long>{12});
  EXPECT_EQ(rules[0].row, 1);
  EXPECT_EQ(rules[0].column, 4);
  EXPECT_EQ(rules[0].line, 2);
  EXPECT_EQ(rules[1].kind, RuleKind::Front);
  EXPECT_EQ(rules[1].students, (std::vector<long long>{3, 17}));
  EXPECT_EQ(rules[1].rows, 2);
  EXPECT_EQ(rules[2].kind, RuleKind::Back);
  EXPECT_EQ(rules[3].kind, RuleKind::Apart);
  EXPECT_EQ(rules[3].distance, 2);
  EXPECT_EQ(rules[3].studentLines, (std::vector<int>{13, 13, 13}));
  EXPECT_EQ(rules[4].kind, RuleKind::Near);
  EXPECT_EQ(rules[5].kind, RuleKind::Move);
  EXPECT_TRUE(rules[5].neighbours);
  EXPECT_EQ(rules[5].line, 18);
}

// Each problem of the file's form, at its line.
TEST(RulesFile, ProblemsOfTheFormAreToldWithTheirLines) {
  struct Case {
    const char* text;
    int line;
    ProblemKind kind;
    const char* key;
  };
  const Case cases[] = {
      {"[[fixed]\nstudent = 1\n", 1, ProblemKind::Syntax, ""},
      // A comment where the table's name belongs: toml++ asserts there unless told not to.
      {"\n[[ # 固定席\nstudent = 1\n", 2, ProblemKind::Syntax, ""},
      {"[.a]\n", 1, ProblemKind::Syntax, ""},
      // Japanese outside a comment, where toml++ 3.3 would reach undefined behaviour: a
      // comma typed with the input method, a full-width space, kana as a key.
      {"[[apart]]\nstudents = [3、17]\ndistance = 1\n", 2, ProblemKind::NotAscii, ""},
      {"[[near]]\u3000# 近く\n", 1, ProblemKind::NotAscii, ""},
      {"# '\"\n\nせき = 1\n", 3, ProblemKind::NotAscii, ""},
      // In a string it is TOML's own: the key is unknown.
      {"\"せき\" = 'い'\n", 1, ProblemKind::UnknownKey, "せき"},
      // A file saved in Shift-JIS: 席 is 0x90 0xC8.
      {"# ok\n# \x90\xC8\n", 2, ProblemKind::NotUtf8, ""},
      // Forms of UTF-8 that are not well formed: an overlong "/", a surrogate, beyond
      // U+10FFFF.
      {"# \xC0\xAF\n", 1, ProblemKind::NotUtf8, ""},
      {"[move]\n# \xED\xA0\x80\n", 2, ProblemKind::NotUtf8, ""},
      {"# \xF4\x90\x80\x80\n", 1, ProblemKind::NotUtf8, ""},
      // Control characters other than a tab and the line ends, even in a comment or a
      // string: an escape, DEL, a C1 control.
      {"[move] # \x1B[2J\n", 1, ProblemKind::ControlCharacter, ""},
      {"[[fixed]]\nstudent = 1\x7F\n", 2, ProblemKind::ControlCharacter, ""},
      {"\"\xC2\x9B\" = 1\n", 1, ProblemKind::ControlCharacter, ""},
      // Characters on which toml++ 3.3 reaches undefined behaviour while it looks ahead
      // for the end of a value, where a reading of strings takes them for a string's.
      {"tuts = [1, 2\"z\"\"\xD2\x8C\n", 1, ProblemKind::Syntax, ""},
      {"a = 1\"\"\"\xE3\x81\x9B\n", 1, ProblemKind::Syntax, ""},
      {"\n[[seat]]\nstudent = 1\n", 2, ProblemKind::UnknownKey, "seat"},
      {"[[near]]\nstudents = [1, 2]\ndistance = 1\nfar = 2\n", 4, ProblemKind::UnknownKey, "far"},
      {"fixed = 3\n", 1, ProblemKind::NotTableList, "fixed"},
      {"[front]\nstudents = [1]\nrows = 1\n", 1, ProblemKind::NotTableList, "front"},
      {"[[move]]\n", 1, ProblemKind::NotTable, "move"},
      {"[[fixed]]\nstudent = \"12\"\nrow = 1\ncolumn = 1\n", 2, ProblemKind::NotWhole, "student"},
      {"[[fixed]]\nstudent = 1\nrow = 1.0\ncolumn = 1\n", 3, ProblemKind::NotWhole, "row"},
      {"[[apart]]\nstudents = [1, \"2\"]\ndistance = 1\n", 2, ProblemKind::NotWholeList,
       "students"},
      {"[[back]]\nstudents = 8\nrows = 1\n", 2, ProblemKind::NotWholeList, "students"},
      {"[move]\nneighbours = 1\n", 2, ProblemKind::NotTrueFalse, "neighbours"},
      {"[[fixed]]\nstudent = 1\nrow = 1\n", 1, ProblemKind::MissingKey, "column"},
      {"[[near]]\nstudents = [1, 2]\n", 1, ProblemKind::MissingKey, "distance"},
      {"[[fixed]]\nstudent = 1\nrow = 9\ncolumn = 1\n", 3, ProblemKind::OutOfRange, "row"},
      {"[[fixed]]\nstudent = 1\nrow = 1\ncolumn = 0\n", 4, ProblemKind::OutOfRange, "column"},
      {"[[front]]\nstudents = [1]\nrows = 0\n", 3, ProblemKind::OutOfRange, "rows"},
      // No two seats are more than 7 apart, so "apart" stops at 6.
      {"[[apart]]\nstudents = [1, 2]\ndistance = 7\n", 3, ProblemKind::OutOfRange, "distance"},
      {"[[apart]]\nstudents = [1]\ndistance = 1\n", 2, ProblemKind::TooFewStudents, "apart"},
      {"[[front]]\nstudents = []\nrows = 1\n", 2, ProblemKind::TooFewStudents, "front"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RulesFile file = parseRules(c.text);
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].line, c.line);
    EXPECT_EQ(file.problems[0].kind, c.kind);
    EXPECT_EQ(file.problems[0].key, c.key);
  }
}

// A control character is told with its column and its code point.
TEST(RulesFile, AControlCharacterIsToldWhereItIs) {
  const RulesFile file = parseRules("[move]\n# \xE5\xB8\xAD\t\x1B[2J\n");
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_EQ(file.problems[0].line, 2);
  EXPECT_EQ(file.problems[0].a, 5);
  EXPECT_EQ(file.problems[0].text, "U+001B");
}

// A file saved with a byte order mark (as Windows' Notepad may save UTF-8) reads the same
// as one without; the lines keep their numbers.
TEST(RulesFile, AByteOrderMarkIsNoPartOfTheRules) {
  const RulesFile plain = parseRules(kExample);
  const RulesFile marked = parseRules(std::string("\xEF\xBB\xBF") + kExample);
  ASSERT_TRUE(marked.problems.empty());
  ASSERT_EQ(marked.rules.rules.size(), plain.rules.rules.size());
  for (std::size_t i = 0; i < plain.rules.rules.size(); ++i) {
    EXPECT_EQ(marked.rules.rules[i].line, plain.rules.rules[i].line);
    EXPECT_EQ(marked.rules.rules[i].kind, plain.rules.rules[i].kind);
  }
  // Only at the very start: elsewhere it is a character outside a comment like any other.
  EXPECT_EQ(parseRules("[move]\n\xEF\xBB\xBF\n").problems.at(0).kind, ProblemKind::NotAscii);
}

// What the teacher reads when a character outside a comment is full-width or Japanese,
// or the file is not written as rules are: the character named with its fix, the line
// and column, in Japanese on the screen and in the commands' words (never the parser's).
TEST(RulesFile, MistakesOfWritingAreToldWithTheirFix) {
  struct Case {
    const char* text;
    const char* command;  // the command's message (English here; Japanese in ja.po)
    const char* screen;   // the sentence for the screen
  };
  const Case cases[] = {
      {"[[fixed]]\nstudent = １５\nrow = 1\ncolumn = 1\n",
       "'１５' is full-width: write it in half-width as '15'",
       "2行目：「１５」は半角の「15」で書いてください。"},
      {"[[apart]]\nstudents = [3、17]\ndistance = 1\n",
       "'、' is full-width: write it in half-width as ','",
       "2行目：「、」は半角の「,」で書いてください。"},
      {"[[apart]]\nstudents ＝ [3, 17]\n", "'＝' is full-width: write it in half-width as '='",
       "2行目：「＝」は半角の「=」で書いてください。"},
      {"[[near]]\u3000# 近く\n", "a full-width space: write a half-width space instead",
       "1行目：全角の空白があります。半角の空白にしてください。"},
      {"\nせき = 1\n", "'せき' can stand only in a comment, after #",
       "2行目：「せき」は「#」のあとの説明にだけ書けます。"},
      {"[[fixed]\nstudent = 1\n",
       "column {1}: a rule's heading is written as [[fixed]] (or [move])",
       "1行目：9文字目：見出しは [[fixed]] や [move] のように書いてください。"},
      {"[move]\nneighbours true\n",
       "column {1}: a rule is written as a name, '=' and a value, such as student = 12",
       "2行目：12文字目：規則は student = 12 のように「名前 = 値」で書いてください。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const RulesFile file = parseRules(c.text);
    ASSERT_EQ(file.problems.size(), 1u);
    const std::string command = problemMessage(file.problems[0]);
    std::string expected = c.command;
    if (const std::size_t at = expected.find("{1}"); at != std::string::npos) {
      expected.replace(at, 3, std::to_string(file.problems[0].a));
    }
    EXPECT_EQ(command, expected);
    EXPECT_EQ(command.find("Error while"), std::string::npos);
    EXPECT_EQ(problemSentence(file.problems[0]), c.screen);
  }
}

// A heading that names no rule is told with the list of every rule there is.
TEST(RulesFile, AnUnknownRuleIsToldWithEveryRuleThereIs) {
  const RulesFile file = parseRules("[colour]\n");
  ASSERT_EQ(file.problems.size(), 1u);
  const std::string message = problemMessage(file.problems[0]);
  for (const char* key :
       {"fixed", "front", "back", "apart", "near", "move", "seating", "groups", "spread"}) {
    EXPECT_NE(message.find(key), std::string::npos) << key << " is missing from: " << message;
  }
}

// Problems come in the order of the lines, however the tables are kept.
TEST(RulesFile, AllProblemsAreToldInLineOrder) {
  RulesFile file = parseRules("[move]\nneighbours = 2\n[[apart]]\nstudents = [1]\ndistance = 9\n");
  ASSERT_EQ(file.problems.size(), 3u);
  EXPECT_EQ(file.problems[0].line, 2);
  EXPECT_EQ(file.problems[1].line, 4);
  EXPECT_EQ(file.problems[2].line, 5);
}

// Damaged files (bytes changed, cut, repeated) give problems or rules, never a crash;
// rules read without problems pass the check's reading too.
TEST(RulesFile, DamagedFilesNeverBreakTheReading) {
  std::mt19937 random(19);
  const std::string example = kExample;
  RulesClass folder;
  folder.studentCount = 30;
  folder.room.open.fill(true);
  for (int round = 0; round < 5000; ++round) {
    std::string text = example;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      const std::size_t at = random() % text.size();
      switch (random() % 5) {
        case 0:
          text[at] = static_cast<char>(random() % 256);
          break;
        case 1:
          text.erase(at, random() % 12);
          break;
        case 2:
          text.insert(at, text.substr(random() % text.size(), random() % 40));
          break;
        default:
          text.insert(at, 1, "[]=,\"\n#0-9"[random() % 11]);
          break;
      }
      if (text.empty()) text = "x";
    }
    RulesFile file = parseRules(text);
    for (const RuleProblem& problem : file.problems) EXPECT_GE(problem.line, 0);
    checkRules(file.rules, folder);
  }
}

// No file is no rules; a file that cannot be read is a problem, never a crash.
TEST(RulesFile, AFileThatCannotBeReadIsAProblem) {
  testing::WorkDirectory directory;
  EXPECT_FALSE(readRulesFile());
  std::filesystem::create_directory(kRulesFileName);
  std::optional<RulesFile> read = readRulesFile();
  ASSERT_TRUE(read);
  ASSERT_EQ(read->problems.size(), 1u);
  EXPECT_EQ(read->problems[0].kind, ProblemKind::Unreadable);
  std::filesystem::remove(kRulesFileName);
  testing::writeBytes(kRulesFileName, "[move]\n");
  read = readRulesFile();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->problems.empty());
  EXPECT_EQ(read->rules.rules.size(), 1u);
}

// The journal's JSON and the written file read back as the same rules.
TEST(RulesFile, JsonAndTomlFormsKeepTheRules) {
  const SeatRules rules = parseRules(kExample).rules;
  const std::string json = rulesToJson(rules);
  EXPECT_EQ(json.substr(0, 49), R"({"fixed":[{"student":12,"row":1,"column":4}],"fro)");
  std::string error;
  std::optional<SeatRules> back = rulesFromJson(json, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(rulesToToml(*back), rulesToToml(rules));
  EXPECT_EQ(rulesToJson(parseRules(rulesToToml(rules)).rules), json);
  // Keys in another order (as a JSON reader may give them back) are the same rules.
  back = rulesFromJson(R"({"move":{"neighbours":false},"apart":[{"distance":1,"students":[1,2]}]})",
                       error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(rulesToToml(*back),
            "[[apart]]\nstudents = [1, 2]\ndistance = 1\n[move]\nneighbours = false\n");
  for (const char* bad : {"[]", "{\"seat\":[]}", "{\"apart\":{}}", "{\"near\":[{\"x\":1}]}",
                          "{\"fixed\":[{\"student\":1}]}", "not json",
                          // A key that would write rules of its own into the TOML.
                          "{\"fixed\":[{\"student = 1\\nrow = 1\\ncolumn = 1\\n#\":1}]}"}) {
    error.clear();
    EXPECT_FALSE(rulesFromJson(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace mixdesk
