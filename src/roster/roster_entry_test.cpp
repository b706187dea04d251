// Known answers: the screen texts are the screen's own words, copied from
// roster/roster_entry.cpp (a copy restates the program: it catches a text, place or colour
// changed by mistake, not one wrong from the start); rows and columns are its locate()
// places, colours and pauses its own values; SEITO.DAT is compared with
// tests/support/class_files.h's rosterFileBytes, built by the file's rules.
#include "roster/roster_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontends/scripted_front_end.h"
#include "roster/roster_file.h"
#include "services/fatal.h"
#include "services/line_editor.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

namespace fs = std::filesystem;

// A row as rowText shows it: the UTF-8 text starting at the column.
std::string at(int column, const char8_t* utf8) {
  return std::string(column - 1, ' ') + reinterpret_cast<const char*>(utf8);
}

// Each test types into a fresh screen in its own temporary directory.
class RosterEntryTest : public ::testing::Test {
 protected:
  void type(std::string_view keys) { sc.frontEnd.type(keys); }
  Screen run() { return rosterEntry(sc.console, state); }
  // Runs until the screen waits for a key that was not typed.
  void runUntilWaiting() { EXPECT_THROW(run(), ScriptEnded); }
  std::string row(int r) const { return sc.console.model().rowText(r); }

  static bool rosterExists() { return fs::exists(kRosterFileName); }
  static std::string fileBytes() { return testing::readBytes(kRosterFileName); }
  static void putOldRoster() { testing::writeBytes(kRosterFileName, kOldRoster); }
  static constexpr const char* kOldRoster = "1\r\n\"OLD\",\"O\"\r\n";

  ScriptedConsole sc;
  ProgramState state;

 private:
  testing::WorkDirectory directory_;
};

TEST_F(RosterEntryTest, CountPromptScreen) {
  runUntilWaiting();
  EXPECT_EQ(row(2), at(28, u8"<<生徒氏名の入力>>"));
  EXPECT_EQ(row(10), at(28, u8"在籍数は？"));
  EXPECT_EQ(row(23), at(30, u8"（終了＝999）"));
  EXPECT_EQ(sc.console.model().cursorRow(), 10);
  EXPECT_EQ(sc.console.model().cursorColumn(), 38);
}

TEST_F(RosterEntryTest, FirstStudentScreen) {
  type("3\r");
  runUntilWaiting();
  EXPECT_EQ(row(2), at(28, u8"<<生徒氏名の入力>>"));
  EXPECT_EQ(row(10), at(28, u8"出席番号 1"));  // the number form " 1 ", trailing blank
  EXPECT_EQ(sc.console.model().cell(10, 38).byte, ' ');
  EXPECT_EQ(row(11), "");
  EXPECT_EQ(row(12), at(28, u8"氏名は？"));
  EXPECT_EQ(row(14), "");
  EXPECT_EQ(row(23), at(25, u8"（強制終了＝ B）"));
  EXPECT_EQ(state.studentCount, 3.0f);
}

TEST_F(RosterEntryTest, QuestionScreen) {
  type("3\r山田太郎\r山田\r");
  runUntilWaiting();
  EXPECT_EQ(row(10), at(28, u8"出席番号 1"));
  EXPECT_EQ(row(12), at(28, u8"氏名は？山田太郎"));
  EXPECT_EQ(row(14), at(28, u8"表示名は？山田"));
  EXPECT_EQ(row(18), at(28, u8"よろしいですか？（Ｙ／Ｎ）"));
  EXPECT_EQ(state.fullName[1], "山田太郎");
  EXPECT_EQ(state.displayName[1], "山田");
}

TEST_F(RosterEntryTest, ClassOfThreeIsSavedAfterTheClosingScreenIsDrawn) {
  putOldRoster();
  type("3\r山田太郎\r山田\rY表 ソ\rソ\ryABE KEN\rABE\rＹ");
  runUntilWaiting();  // waits for Space on the closing screen
  EXPECT_EQ(row(12), at(28, u8"入力を終了しました"));
  EXPECT_EQ(row(16), at(28, u8"PUSH SPACE KEY!!"));
  for (int r : {1, 2, 10, 14, 18, 23}) EXPECT_EQ(row(r), "") << r;
  EXPECT_EQ(fileBytes(),
            "3\r\n\"山田太郎\",\"山田\"\r\n\"表 ソ\",\"ソ\"\r\n\"ABE KEN\",\"ABE\"\r\n");
}

TEST_F(RosterEntryTest, ClosingScreenIsDrawnBeforeTheFileIsWritten) {
  fs::create_directory(kRosterFileName);  // the file cannot be created
  type("1\rA\ra\rY");
  EXPECT_THROW(run(), FatalError);
  EXPECT_EQ(row(12), at(28, u8"入力を終了しました"));
  EXPECT_EQ(row(16), at(28, u8"PUSH SPACE KEY!!"));
}

TEST_F(RosterEntryTest, OnlySpaceLeavesTheClosingScreen) {
  const std::string otherKeys = std::string(
                                    "YN\r\x1b"
                                    "a") +
                                std::string("\0;", 2);
  type("0\r" + otherKeys);
  runUntilWaiting();
  EXPECT_EQ(row(16), at(28, u8"PUSH SPACE KEY!!"));
  ScriptedConsole fresh;
  fresh.frontEnd.type("0\r" + otherKeys + " ");
  EXPECT_EQ(rosterEntry(fresh.console, state), Screen::SettingsMenu);
}

TEST_F(RosterEntryTest, CountsBelowOneAndFractionsAreSavedAsTyped) {
  struct Case {
    const char* typed;
    int students;
    std::string firstLine;
  } const cases[] = {
      {"\r", 0, "0\r\n"},       // Enter alone is the count 0
      {"-3\r", 0, "-3\r\n"},    // a negative count: no student asked
      {".5\r", 0, ".5\r\n"},    // no whole number from 1 up to it
      {"2.5\r", 2, "2.5\r\n"},  // students 1 and 2
      {"１\r", 1, "1\r\n"},     // full-width digits
  };
  for (const Case& c : cases) {
    ScriptedConsole fresh;
    fresh.frontEnd.type(c.typed);
    for (int k = 1; k <= c.students; ++k) fresh.frontEnd.type("A\ra\rY");
    fresh.frontEnd.type(" ");
    ProgramState entered;
    EXPECT_EQ(rosterEntry(fresh.console, entered), Screen::SettingsMenu) << c.typed;
    std::string expected = c.firstLine;
    for (int k = 1; k <= c.students; ++k) expected += "\"A\",\"a\"\r\n";
    EXPECT_EQ(fileBytes(), expected) << c.typed;
  }
}

TEST_F(RosterEntryTest, ExactlyNineNineNineLeavesWithoutWriting) {
  const char* const leaving[] = {
      "999\r",     // the escape value
      "999.0\r",   // the same number
      "９９９\r",  // full-width digits
      " 999 \r",   // blanks around it
  };
  for (const char* typed : leaving) {
    putOldRoster();
    ScriptedConsole fresh;
    fresh.frontEnd.type(typed);
    ProgramState entered;
    EXPECT_EQ(rosterEntry(fresh.console, entered), Screen::SettingsMenu) << typed;
    EXPECT_EQ(fileBytes(), kOldRoster) << typed;
  }
}

TEST_F(RosterEntryTest, CountAboveSixtyIsAskedAgainLikeARefusedLine) {
  const char* const refused[] = {
      "61\r",     // one more than the roster holds
      "60.5\r",   // above 60 though only 60 whole students
      "998\r",    // near the escape value
      "999.5\r",  // not exactly 999
      "1E30\r",   // far above
  };
  // The screen of a line the line input itself refuses (a number with text after it).
  type("3x\r");
  runUntilWaiting();
  const std::string lineInputRefusal = sc.console.model().dumpText();
  for (const char* typed : refused) {
    ScriptedConsole fresh;
    fresh.frontEnd.type(typed);
    ProgramState entered;
    EXPECT_THROW(rosterEntry(fresh.console, entered), ScriptEnded) << typed;
    const ScreenModel& model = fresh.console.model();
    EXPECT_EQ(model.cursorRow(), sc.console.model().cursorRow()) << typed;
    EXPECT_EQ(model.cursorColumn(), sc.console.model().cursorColumn()) << typed;
    EXPECT_EQ(model.rowText(11), "") << typed;
    EXPECT_EQ(model.rowText(12), at(1, u8"再入力してください")) << typed;
    EXPECT_EQ(model.rowText(13), at(1, u8"在籍数は？")) << typed;
    EXPECT_EQ(model.rowText(23), at(30, u8"（終了＝999）")) << typed;
    // Only the typed text on row 10 differs from the line input's own refusal.
    std::string dump = model.dumpText();
    const std::string typedRow = model.rowText(10) + "\n";
    const std::string refusedRow = sc.console.model().rowText(10) + "\n";
    EXPECT_EQ(dump.replace(dump.find(typedRow), typedRow.size(), refusedRow), lineInputRefusal)
        << typed;
  }
}

TEST_F(RosterEntryTest, CountAskedAgainIsTakenWhenItFits) {
  type("61\r60\r");
  runUntilWaiting();
  EXPECT_EQ(state.studentCount, 60.0f);
  EXPECT_EQ(row(10), at(28, u8"出席番号 1"));
  ScriptedConsole fresh;
  fresh.frontEnd.type("61\r999\r");
  EXPECT_EQ(rosterEntry(fresh.console, state), Screen::SettingsMenu);
  EXPECT_FALSE(rosterExists());
}

TEST_F(RosterEntryTest, EscapeNamesLeaveWithoutWriting) {
  struct Case {
    const char* typed;  // after the count 3 and a first student confirmed
  } const cases[] = {
      {"B\r"},           // half-width B as a full name
      {"Ｂ\r"},          // full-width
      {"b\r"},           // lower case
      {"ｂ\r"},          // full-width lower case
      {"  B \r"},        // the blanks around it are dropped
      {"Bob\rE\r"},      // E as a display name
      {"Bob\rＥ\r"},     // full-width
      {"Bob\re\r"},      // lower case
      {"Bob\rｅ\r"},     // full-width lower case
      {"Bob\rb\rNB\r"},  // after N the full name is asked again
  };
  for (const Case& c : cases) {
    putOldRoster();
    ScriptedConsole fresh;
    fresh.frontEnd.type("3\rAbe\rA\rY");
    fresh.frontEnd.type(c.typed);
    ProgramState entered;
    EXPECT_EQ(rosterEntry(fresh.console, entered), Screen::SettingsMenu) << c.typed;
    EXPECT_EQ(fileBytes(), kOldRoster) << c.typed;
    EXPECT_EQ(entered.studentCount, 3.0f);  // what was typed stays in memory
    EXPECT_EQ(entered.fullName[1], "Abe");
  }
}

TEST_F(RosterEntryTest, OtherNamesAreOrdinary) {
  // E as a full name, B as a display name, names that begin with or hold two escapes.
  type("4\rE\rB\rYBB\rEE\rYBob\rEve\rYB B\rｂｂ\rY ");
  EXPECT_EQ(run(), Screen::SettingsMenu);
  EXPECT_EQ(fileBytes(),
            "4\r\n\"E\",\"B\"\r\n\"BB\",\"EE\"\r\n\"Bob\",\"Eve\"\r\n\"B B\",\"ｂｂ\"\r\n");
}

TEST_F(RosterEntryTest, EmptyNamesAreAskedAgainBelow) {
  // An empty full name (Enter alone, or blanks only) is asked again at column 1 below,
  // the way the line input answers a refused line; the display name likewise.
  type("1\r\r");
  runUntilWaiting();
  EXPECT_EQ(row(13), "");
  EXPECT_EQ(row(14), at(1, u8"再入力してください"));
  EXPECT_EQ(row(15), at(1, u8"氏名は？"));
  ScriptedConsole full;
  full.frontEnd.type("1\r\r 　 \r林\r\r林\rY ");
  ProgramState entered;
  EXPECT_EQ(rosterEntry(full.console, entered), Screen::SettingsMenu);
  EXPECT_EQ(fileBytes(), "1\r\n\"林\",\"林\"\r\n");
}

TEST_F(RosterEntryTest, RefusedLinesStillScrollTheScreen) {
  // The roster entry is text only: its refusals go below the typed line, and past row
  // 25 the whole screen moves up, the heading with it.
  type("1\rA\rx\"y\r\r\r\r");  // four display names refused, from row 14 on
  runUntilWaiting();
  EXPECT_EQ(sc.console.model().scrollCount(), 1u);
  EXPECT_EQ(row(1), at(28, u8"<<生徒氏名の入力>>"));
  EXPECT_EQ(row(24), at(1, u8"再入力してください"));
  EXPECT_EQ(row(25), at(1, u8"表示名は？"));
}

TEST_F(RosterEntryTest, QuestionWaitsForItsEightKeysOnly) {
  type("1\rA\ra\r\r x1\x1b");
  sc.frontEnd.key(std::string("\0H", 2));  // a cursor key
  runUntilWaiting();
  EXPECT_EQ(row(18), at(28, u8"よろしいですか？（Ｙ／Ｎ）"));
  EXPECT_FALSE(rosterExists());
}

TEST_F(RosterEntryTest, NoAsksTheSameStudentAgain) {
  const char* const noKeys[] = {"N", "n", "Ｎ", "ｎ"};
  for (const char* no : noKeys) {
    ScriptedConsole fresh;
    fresh.frontEnd.type("2\rA\ra\r");
    fresh.frontEnd.type(no);
    ProgramState entered;
    EXPECT_THROW(rosterEntry(fresh.console, entered), ScriptEnded) << no;
    const ScreenModel& model = fresh.console.model();
    EXPECT_EQ(model.rowText(10), at(28, u8"出席番号 1")) << no;
    EXPECT_EQ(model.rowText(12), at(28, u8"氏名は？")) << no;
    EXPECT_EQ(model.rowText(14), "") << no;
    EXPECT_EQ(model.rowText(18), "") << no;
    ScriptedConsole full;
    full.frontEnd.type(std::string("2\rA\ra\r") + no + "C\rc\ryD\rd\ry ");
    EXPECT_EQ(rosterEntry(full.console, entered), Screen::SettingsMenu);
  }
  EXPECT_EQ(fileBytes(), "2\r\n\"C\",\"c\"\r\n\"D\",\"d\"\r\n");
}

TEST_F(RosterEntryTest, ErasingBlanksLeaveTheTailOfLongNames) {
  // The full name starts at column 36 and the display name at column 38; the blanks
  // reach column 50, so "PQRST" (columns 51-55) and "nop" (51-53) stay.
  type("2\rABCDEFGHIJKLMNOPQRST\rabcdefghijklmnop\rN");
  runUntilWaiting();
  EXPECT_EQ(row(12), at(28, u8"氏名は？") + std::string(15, ' ') + "PQRST");
  EXPECT_EQ(row(14), at(51, u8"nop"));
  // The same tail stays for the next student.
  ScriptedConsole fresh;
  fresh.frontEnd.type("2\rABCDEFGHIJKLMNOPQRST\rabcdefghijklmnop\rY");
  ProgramState entered;
  EXPECT_THROW(rosterEntry(fresh.console, entered), ScriptEnded);
  EXPECT_EQ(fresh.console.model().rowText(10), at(28, u8"出席番号 2"));
  EXPECT_EQ(fresh.console.model().rowText(12),
            at(28, u8"氏名は？") + std::string(15, ' ') + "PQRST");
  EXPECT_EQ(fresh.console.model().rowText(14), at(51, u8"nop"));
}

TEST_F(RosterEntryTest, NameWithADoubleQuoteIsAskedAgain) {
  // A full name with a quote is asked again at column 1 below, like a refused line; the
  // display name with a quote likewise, and the full name already typed is kept.
  type("1\rA\"B\r");
  runUntilWaiting();
  EXPECT_EQ(row(13), "");
  EXPECT_EQ(row(14), at(1, u8"再入力してください"));
  EXPECT_EQ(row(15), at(1, u8"氏名は？"));
  ScriptedConsole fresh;
  fresh.frontEnd.type("1\rA\"B\rAB\rx\"y\rxy\r");
  ProgramState entered;
  EXPECT_THROW(rosterEntry(fresh.console, entered), ScriptEnded);
  EXPECT_EQ(fresh.console.model().rowText(16), at(1, u8"再入力してください"));
  EXPECT_EQ(fresh.console.model().rowText(17), at(1, u8"表示名は？xy"));
  EXPECT_EQ(entered.fullName[1], "AB");
  EXPECT_EQ(entered.displayName[1], "xy");
  ScriptedConsole full;
  full.frontEnd.type("1\rA\"B\rAB\rx\"y\rxy\rY ");
  EXPECT_EQ(rosterEntry(full.console, entered), Screen::SettingsMenu);
  EXPECT_EQ(fileBytes(), "1\r\n\"AB\",\"xy\"\r\n");
}

// A character Shift-JIS cannot hold, typed through the input method, reaches the line
// as the front end's unsavable key: the name would lose it, so the line is asked again
// below naming the character by its common form when it has one, else by its code.
TEST_F(RosterEntryTest, ANameWithACharacterShiftJisCannotHoldIsAskedAgain) {
  const std::string yoshi = std::string(kUnsavableKeyPrefix) + "\xF0\xA0\xAE\xB7";  // 𠮷
  const std::string smile = std::string(kUnsavableKeyPrefix) + "\xF0\x9F\x98\x80";  // 😀
  type("1\r");
  sc.frontEnd.key(yoshi);
  type("田　優奈\r");
  runUntilWaiting();
  EXPECT_EQ(row(13), "");
  EXPECT_EQ(row(14), at(1, u8"「吉」の別の字体は使えません。「吉」で入力してください"));
  EXPECT_EQ(row(15), at(1, u8"氏名は？"));
  EXPECT_EQ(state.fullName[1], "") << "nothing taken yet";
  // At the display name, one without a common form; then both are typed again.
  ScriptedConsole full;
  full.frontEnd.type("1\r");
  full.frontEnd.key(yoshi);
  full.frontEnd.type("田　優奈\r吉田　優奈\r");
  full.frontEnd.key(smile);
  full.frontEnd.type("ユナ\r");
  ProgramState entered;
  EXPECT_THROW(rosterEntry(full.console, entered), ScriptEnded);
  EXPECT_EQ(full.console.model().rowText(16),
            at(1, u8"使えない字（U+1F600）があります。ほかの字かかなで入力してください"));
  EXPECT_EQ(full.console.model().rowText(17), at(1, u8"表示名は？"));
  ScriptedConsole saved;
  saved.frontEnd.type("1\r");
  saved.frontEnd.key(yoshi);
  saved.frontEnd.type("田　優奈\r吉田　優奈\r");
  saved.frontEnd.key(smile);
  saved.frontEnd.type("ユナ\rユナ\rY ");
  ProgramState savedState;
  EXPECT_EQ(rosterEntry(saved.console, savedState), Screen::SettingsMenu);
  EXPECT_EQ(fileBytes(), "1\r\n\"吉田　優奈\",\"ユナ\"\r\n");
}

}  // namespace
}  // namespace mixdesk
