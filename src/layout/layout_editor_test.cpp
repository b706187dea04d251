// Known answers: the screen texts are the screen's own words, copied from
// layout/layout_editor.cpp (a copy restates the program: it catches a text, place or colour
// changed by mistake, not one wrong from the start); rows and columns are its locate()
// places, colours and pauses its own values; the layout file is compared with
// tests/support/class_files.h's layoutFileBytes, built by the file's rules.
#include "layout/layout_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontends/scripted_front_end.h"
#include "services/fatal.h"
#include "support/class_files.h"
#include "support/screen_cells.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::gridWith;
using testing::layoutFileBytes;
using testing::planeDifferences;
using testing::readBytes;
using testing::utf8;
using testing::writeBytes;

std::string blanks(int n) {
  return std::string(n, ' ');
}

const std::string kPromptRow = blanks(21) + utf8(u8"不必要な座席の番号を入力してください。");
const std::string kHintRow = blanks(24) + utf8(u8"（指定終了＝-1  強制終了＝999）");
const std::string kQuestionRow = blanks(26) + utf8(u8"これでよろしいですか？（Ｙ／Ｎ）");

class LayoutEditor : public ::testing::Test {
 protected:
  // Runs the editor on the keys; false when it was still waiting for a key at the end.
  bool run(std::string_view keys) {
    sc.frontEnd.type(keys);
    try {
      EXPECT_EQ(layoutEditor(sc.console, state), Screen::SettingsMenu);
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }
  std::string row(int r) const { return sc.console.model().rowText(r); }
  std::string layoutFile() const { return readBytes("MIXDESK.CFG"); }
  bool hasLayoutFile() const { return std::filesystem::exists("MIXDESK.CFG"); }

  testing::WorkDirectory dir;
  ScriptedConsole sc;
  ProgramState state;
};

TEST_F(LayoutEditor, SetUpShowsDeskGridTheClosableSeatNumbersAndThePrompt) {
  state.layoutMap.fill(5);
  state.edgeColour.fill(0);
  ASSERT_FALSE(run(""));
  const std::vector<std::string> expected = {
      blanks(34) + utf8(u8"┏━━━┓"),
      blanks(34) + utf8(u8"┃教　卓┃"),
      blanks(34) + utf8(u8"┗━━━┛"),
      "",
      "",
      blanks(10) + "0" + blanks(9) + "1" + blanks(39) + "5" + blanks(9) + "6",
      "",
      blanks(10) + "7" + blanks(9) + "8" + blanks(39) + "12" + blanks(8) + "13",
      "",
      blanks(10) + "14" + blanks(58) + "20",
      "",
      blanks(10) + "21" + blanks(58) + "27",
      "",
      blanks(10) + "28" + blanks(58) + "34",
      "",
      blanks(10) + "35        36        37        38        39        40        41",
      "",
      blanks(10) + "42        43        44        45        46        47        48",
      "",
      blanks(10) + "49        50        51        52        53        54        55",
      "",
      kPromptRow,
      kHintRow,
      "",
      "",
  };
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), expected[r - 1]) << "row " << r;
  EXPECT_EQ(sc.console.model().cursorRow(), 22);
  EXPECT_EQ(sc.console.model().cursorColumn(), 60) << "the number is typed behind the prompt";
  EXPECT_EQ(planeDifferences(sc.console.model(), gridWith({}, 7)), "");
  for (int seat = 0; seat < 56; ++seat) {
    EXPECT_EQ(state.layoutMap[seat], -1) << seat;
    EXPECT_EQ(state.edgeColour[seat], 7) << seat;
  }
  EXPECT_EQ(state.layoutMap[56], 5) << "only seats 0..55 are reset";
}

TEST_F(LayoutEditor, ClosingTwoSeatsAndSavingWritesTheLayoutWithCounterOne) {
  state.runCounter = 7;
  ASSERT_TRUE(run("0\r49\r-1\rY"));
  EXPECT_EQ(layoutFile(), layoutFileBytes(1, {0, 49}));
  EXPECT_EQ(state.runCounter, 1);
  EXPECT_EQ(state.layoutMap[0], 0);
  EXPECT_EQ(state.layoutMap[49], 49);
  EXPECT_EQ(state.edgeColour[49], 0);
  EXPECT_EQ(state.edgeColour[50], 7);
  EXPECT_EQ(
      planeDifferences(
          sc.console.model(),
          gridWith({{40, 72, 40, 104}, {40, 72, 120, 72}, {40, 328, 40, 296}, {40, 328, 120, 328}},
                   0)),
      "");
  EXPECT_EQ(row(6).substr(0, 12), blanks(10) + "0 ") << "a closed seat keeps its number";
  EXPECT_EQ(row(22), "") << "question cleared";
  EXPECT_EQ(row(23), "") << "hint cleared";
}

TEST_F(LayoutEditor, SeatPromptAnswers) {
  struct Case {
    std::string typed;  // lines typed before -1 and Y
    std::set<int> closed;
  };
  const Case cases[] = {
      {"3\r", {}},             // a fixed seat of the front block
      {"17\r", {}},            // a fixed seat of row 2
      {"56\r", {}},            // just above the last seat
      {"1000\r", {}},          // far above
      {"1.5\r", {}},           // a fraction inside the band of seats 2..4
      {"30.2\r", {}},          // a fraction inside the band of seats 29..33
      {"55.5\r", {}},          // a fraction above 55
      {"-5\r", {}},            // negative, not -1: asked again
      {"0.5\r", {}},           // a fraction between two closable seats
      {"40.5\r", {}},          // likewise in the back rows
      {"5.5\r", {}},           // a fraction between the closable seats 5 and 8
      {"0\r", {0}},            // seat 0 closes
      {"0\r0\r", {}},          // and opens again
      {"\r", {0}},             // an empty line reads 0
      {"４９\r", {49}},        // full-width digits
      {"1 2\r", {12}},         // blanks inside the number are skipped
      {"55\r", {55}},          // the last seat
      {"49\r42\r49\r", {42}},  // 49 opened again
  };
  for (const Case& c : cases) {
    std::filesystem::remove("MIXDESK.CFG");
    ScriptedConsole console;
    console.frontEnd.type(c.typed + "-1\rY");
    ProgramState fresh;
    EXPECT_EQ(layoutEditor(console.console, fresh), Screen::SettingsMenu);
    EXPECT_EQ(readBytes("MIXDESK.CFG"), layoutFileBytes(1, c.closed)) << "typed " << c.typed;
    if (c.closed.empty()) {
      EXPECT_EQ(planeDifferences(console.console.model(), gridWith({}, 7)), "")
          << "nothing drawn for " << c.typed;
    }
  }
}

TEST_F(LayoutEditor, RefusedNumberClearsThePromptLineAndSaysWhyOnRow24) {
  ASSERT_FALSE(run(""));
  const ScreenModel before = sc.console.model();
  const std::string fixedSeat =
      utf8(u8"その席は閉じられません（番号の出ていない 21 席は、いつも使う席です）");
  const std::string outOfRange = utf8(u8"0 から 55 までの番号を入力してください");
  struct Case {
    const char* typed;
    std::string message;
  };
  const Case cases[] = {
      {"17\r", fixedSeat},  {"3\r", fixedSeat},   {"30.2\r", fixedSeat},  {"1000\r", outOfRange},
      {"56\r", outOfRange}, {"-5\r", outOfRange}, {"40.5\r", outOfRange}, {"55.5\r", outOfRange},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    console.frontEnd.type(c.typed);
    ProgramState fresh;
    EXPECT_THROW(layoutEditor(console.console, fresh), ScriptEnded);
    const ScreenModel& model = console.console.model();
    for (int r = 1; r <= 21; ++r) EXPECT_EQ(model.rowText(r), before.rowText(r)) << c.typed;
    EXPECT_EQ(planeDifferences(model, gridWith({}, 7)), "") << c.typed;
    EXPECT_EQ(model.rowText(22), kPromptRow) << c.typed;
    EXPECT_EQ(model.rowText(23), kHintRow) << c.typed;
    EXPECT_EQ(model.rowText(24), c.message) << c.typed;
    // The next seat taken clears the reason and toggles its seat.
    ScriptedConsole next;
    next.frontEnd.type(std::string(c.typed) + "49\r");
    ProgramState toggled;
    EXPECT_THROW(layoutEditor(next.console, toggled), ScriptEnded);
    EXPECT_EQ(next.console.model().rowText(24), "") << c.typed;
    EXPECT_EQ(toggled.layoutMap[49], 49) << c.typed;
  }
}

TEST_F(LayoutEditor, SavingKeepsTheRunningCounterOfTheLayoutFile) {
  struct Case {
    std::string file;  // the layout file before the save ("" for none)
    int saved;         // the counter the save writes
  };
  const Case cases[] = {
      {"", 1},                              // a first save
      {layoutFileBytes(0, {}), 1},          // no layout saved yet
      {layoutFileBytes(7, {13, 49}), 7},    // a running count goes on
      {layoutFileBytes(32766, {}), 32766},  // the highest the count reaches
      {layoutFileBytes("7.5", {}), 1},      // not a count the program writes
      {layoutFileBytes("40000", {}), 1},    // beyond the count
      {"garbage", 1},                       // not a layout file at all
  };
  for (const Case& c : cases) {
    std::filesystem::remove("MIXDESK.CFG");
    if (!c.file.empty()) writeBytes("MIXDESK.CFG", c.file);
    ScriptedConsole console;
    console.frontEnd.type("0\r-1\rY");
    ProgramState fresh;
    EXPECT_EQ(layoutEditor(console.console, fresh), Screen::SettingsMenu) << c.file;
    EXPECT_EQ(layoutFile(), layoutFileBytes(c.saved, {0})) << c.file;
    EXPECT_EQ(fresh.runCounter, c.saved) << c.file;
  }
  // Byte for byte after a save at counter 7: "7" CR LF, then the 56 entries.
  writeBytes("MIXDESK.CFG", layoutFileBytes(7, {}));
  ScriptedConsole console;
  console.frontEnd.type("-1\rY");
  ProgramState fresh;
  EXPECT_EQ(layoutEditor(console.console, fresh), Screen::SettingsMenu);
  std::string expected = "7\r\n";
  for (int seat = 0; seat < 56; ++seat) expected += "-1\r\n";
  EXPECT_EQ(layoutFile(), expected);
}

TEST_F(LayoutEditor, NineNineNineLeavesWithoutSaving) {
  writeBytes("MIXDESK.CFG", layoutFileBytes(5, {13}));
  state.runCounter = 5;
  ASSERT_TRUE(run("49\r999\r"));
  EXPECT_EQ(layoutFile(), layoutFileBytes(5, {13}));
  EXPECT_EQ(state.runCounter, 5);
  EXPECT_EQ(state.layoutMap[49], 49) << "the edited values stay in memory";
  EXPECT_EQ(state.edgeColour[49], 0);
  EXPECT_EQ(state.layoutMap[13], -1);
}

TEST_F(LayoutEditor, ClosingQuestionWaitsForHalfWidthYesOrNo) {
  // Enter, Space, full-width ｙ, Ｙ and Ｎ, and other letters are all ignored.
  ASSERT_FALSE(run("-1\r\r ｙＹＮxj"));
  EXPECT_EQ(row(22), kQuestionRow);
  EXPECT_EQ(row(23), "");
  EXPECT_FALSE(hasLayoutFile());
}

TEST_F(LayoutEditor, ClosingQuestionAnswers) {
  struct Case {
    const char* key;
    bool saves;
  };
  const Case cases[] = {{"Y", true}, {"y", true}, {"N", false}, {"n", false}};
  for (const Case& c : cases) {
    std::filesystem::remove("MIXDESK.CFG");
    ScriptedConsole console;
    console.frontEnd.type(std::string("8\r-1\r") + c.key);
    ProgramState fresh;
    EXPECT_EQ(layoutEditor(console.console, fresh), Screen::SettingsMenu) << c.key;
    EXPECT_EQ(hasLayoutFile(), c.saves) << c.key;
    EXPECT_EQ(fresh.runCounter, c.saves ? 1 : 0) << c.key;
    EXPECT_EQ(fresh.layoutMap[8], 8) << c.key;
  }
}

TEST_F(LayoutEditor, StartsFromAllOpenWhateverWasSavedBefore) {
  ASSERT_TRUE(run("49\r-1\rY"));
  ASSERT_EQ(layoutFile(), layoutFileBytes(1, {49}));
  ScriptedConsole again;
  again.frontEnd.type("-1\ry");
  EXPECT_EQ(layoutEditor(again.console, state), Screen::SettingsMenu);
  EXPECT_EQ(layoutFile(), layoutFileBytes(1, {}));
  EXPECT_EQ(planeDifferences(again.console.model(), gridWith({}, 7)), "")
      << "seat 49 shows all its border lines again";
}

TEST_F(LayoutEditor, RefusedLineLeavesTheGridAndItsNumbersWhereTheyAre) {
  ASSERT_FALSE(run(""));
  const ScreenModel before = sc.console.model();
  ScriptedConsole refused;
  refused.frontEnd.type("abc\r");
  EXPECT_THROW(layoutEditor(refused.console, state), ScriptEnded);
  const ScreenModel& model = refused.console.model();
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(model.rowText(r), before.rowText(r)) << r;
  EXPECT_EQ(model.rowText(24), utf8(u8"再入力してください"));
  EXPECT_EQ(model.rowText(25), "");
  EXPECT_EQ(planeDifferences(model, gridWith({}, 7)), "");
  EXPECT_EQ(model.cursorRow(), 22);
  EXPECT_EQ(model.cursorColumn(), 60);
  // The next number is read at the prompt and toggles its seat; the request is cleared.
  ScriptedConsole toggled;
  toggled.frontEnd.type("12x\r49\r");
  EXPECT_THROW(layoutEditor(toggled.console, state), ScriptEnded);
  EXPECT_EQ(toggled.console.model().rowText(24), "");
  EXPECT_EQ(toggled.console.model().rowText(6), before.rowText(6));
  EXPECT_EQ(state.layoutMap[49], 49);
  EXPECT_NE(planeDifferences(toggled.console.model(), gridWith({}, 7)), "");
  ProgramState fresh;
  ScriptedConsole saved;
  saved.frontEnd.type("12x\r49\r-1\rY");
  EXPECT_EQ(layoutEditor(saved.console, fresh), Screen::SettingsMenu);
  EXPECT_EQ(layoutFile(), layoutFileBytes(1, {49}));
}

TEST_F(LayoutEditor, FailureToWriteTheFileStopsTheProgram) {
  std::filesystem::create_directory("MIXDESK.CFG");
  sc.frontEnd.type("-1\rY");
  EXPECT_THROW(layoutEditor(sc.console, state), FatalError);
}

}  // namespace
}  // namespace mixdesk
