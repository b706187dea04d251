// Known answers: the screen texts are the screen's own words, copied from
// seatchange/board.cpp and layout/seat_grid.cpp (a copy restates the program: it catches a
// text, place or colour changed by mistake, not one wrong from the start); rows and columns
// are its locate() places, colours and pauses its own values; a label's column 8 + 10c is
// the board's layout, as labelRow writes it.
#include "seatchange/board.h"

#include <gtest/gtest.h>

#include "frontends/scripted_front_end.h"
#include "support/seat_change_state.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::closableSeats;
using testing::loadState;
using testing::numberedClass;
using testing::utf8;

// The text of a label row as the board shows it: each label from column 8 + 10c.
std::string labelRow(const ProgramState& state, int seatRow) {
  std::string row;
  for (int c = 0; c < 7; ++c) {
    row.resize(7 + 10 * c, ' ');
    row += state.seatLabel[7 * seatRow + c];
  }
  return sjisToUtf8(row.substr(0, row.find_last_not_of(' ') + 1));
}

TEST(Board, ShowsEveryLabelErasesClosedSeatsAndDrawsTheDesk) {
  ScriptedConsole sc;
  ProgramState state;
  loadState(state, 1, {0, 6, 40}, numberedClass(3));
  state.seatOf[2] = 17;
  drawBoard(sc.console, state);

  EXPECT_EQ(state.seatLabel[0], " ");
  EXPECT_EQ(state.seatLabel[40], " ");
  EXPECT_EQ(state.seatLabel[1], "  ＊  ");
  EXPECT_EQ(state.edgeColour[0], 0);
  EXPECT_EQ(state.edgeColour[40], 0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(state.seatOf[k], -1) << k;

  const ScreenModel& model = sc.console.model();
  std::string star = utf8(u8"＊"), gap(8, ' ');
  EXPECT_EQ(model.rowText(6),
            std::string(19, ' ') + star + gap + star + gap + star + gap + star + gap + star);
  for (int row = 0; row < 8; ++row) EXPECT_EQ(model.rowText(6 + 2 * row), labelRow(state, row));
  EXPECT_EQ(model.rowText(1), utf8(u8"                                  ┏━━━┓"));
  EXPECT_EQ(model.rowText(2), utf8(u8"                                  ┃教　卓┃"));
  EXPECT_EQ(model.cell(6, 10).colour, 7);
  // The closed seat 0 gives up its part of the top frame line; open seat 1 keeps it.
  EXPECT_EQ(model.pixel(60, 72), 0);
  EXPECT_EQ(model.pixel(140, 72), 7);
  EXPECT_EQ(model.pixel(200, 200), 7);
}

TEST(Board, AllClosableSeatsClosedLeavesTheFixedSeatsOpen) {
  ScriptedConsole sc;
  ProgramState state;
  loadState(state, 1, closableSeats(), numberedClass(1));
  drawBoard(sc.console, state);
  int open = 0;
  for (int seat = 0; seat < kSeatCount; ++seat) open += state.seatLabel[seat] == "  ＊  ";
  EXPECT_EQ(open, 21);
  EXPECT_EQ(sc.console.model().rowText(20), "");
}

TEST(Board, ShowSeatLabelCoversTheMarkInTheColourInForce) {
  ScriptedConsole sc;
  ProgramState state;
  loadState(state, 1, {}, numberedClass(1));
  drawBoard(sc.console, state);
  state.seatLabel[0] = "AB";
  state.seatLabel[55] = "山田";
  sc.console.setColour(4);
  showSeatLabel(sc.console, state, 0);
  showSeatLabel(sc.console, state, 55);
  const ScreenModel& model = sc.console.model();
  // A short name is followed by blanks over the rest of "  ＊  ", in the same colour.
  EXPECT_EQ(model.rowText(6).substr(7, 7), utf8(u8"AB     "));
  EXPECT_EQ(model.cell(6, 8).colour, 4);
  EXPECT_EQ(model.cell(6, 13).colour, 4);
  EXPECT_EQ(model.cell(6, 14).colour, 7);
  EXPECT_TRUE(model.rowText(20).ends_with(utf8(u8"＊      山田"))) << model.rowText(20);
  EXPECT_EQ(model.cell(20, 68).colour, 4);
}

TEST(Board, ALabelCoversTheMarkAndStopsAtTheCellsBorder) {
  struct Case {
    const char* label;
    const char8_t* shown;  // the 10 columns from seat 38's label column to seat 39's
  };
  const Case cases[] = {
      {"林", u8"林        "},              // 2 bytes: blanks over the mark
      {"ABCDE", u8"ABCDE     "},           // 5 bytes
      {"山田花", u8"山田花    "},          // 6 bytes: the mark's width
      {"中村ゆい", u8"中村ゆい  "},        // 8 bytes: up to the border
      {"ABCDEFGHI", u8"ABCDEFGH  "},       // 9 bytes: cut at the border
      {"A中村ゆい", u8"A中村ゆ   "},       // 9 bytes: い would be split
      {"中村ゆいちゃん", u8"中村ゆい  "},  // 14 bytes
  };
  for (const Case& c : cases) {
    ScriptedConsole sc;
    ProgramState state;
    loadState(state, 1, {}, numberedClass(1));
    drawBoard(sc.console, state);
    state.seatLabel[38] = c.label;
    showSeatLabel(sc.console, state, 38);
    const std::string row = sc.console.model().rowText(16);
    const std::string before = utf8(u8"  ＊      ");
    EXPECT_EQ(row, std::string(7, ' ') + before + before + before + utf8(c.shown) +
                       utf8(u8"  ＊      ") + before + utf8(u8"  ＊"))
        << sjisToUtf8(c.label);
  }
}

TEST(Board, CountsTheSeatsTheLotteryCanGive) {
  struct Case {
    std::set<int> closed;
    float handEntrySeat, handEntryValue;  // an entry written by hand, -1 for none
    float seats;
  };
  const Case cases[] = {
      {{}, -1, -1, 56},               // every seat open
      {closableSeats(), -1, -1, 21},  // only the fixed seats
      {{0, 55}, -1, -1, 54},          // two closed
      {{}, 40, 12, 55},               // seat 40 open, but its entry keeps seat 12 out
  };
  for (const Case& c : cases) {
    ProgramState state;
    loadState(state, 1, c.closed, numberedClass(1));
    if (c.handEntrySeat >= 0) state.layoutMap[static_cast<int>(c.handEntrySeat)] = c.handEntryValue;
    EXPECT_EQ(givableSeatCount(state), c.seats) << c.closed.size();
  }
}

TEST(Board, LoadedStudentsAreTheWholeAttendanceNumbersOfTheCount) {
  const std::pair<float, float> cases[] = {
      {5, 5},     // a plain count
      {2.5f, 2},  // fractional: students 1 and 2 are loaded
      {0, 0},     // an empty class
      {-3, 0},    // a negative count loads nobody
  };
  for (auto [count, loaded] : cases) {
    ProgramState state;
    state.studentCount = count;
    EXPECT_EQ(loadedStudentCount(state), loaded) << count;
  }
}

TEST(Board, RefusesAClassLargerThanTheSeatsAndWaitsForAKey) {
  ScriptedConsole sc;
  ProgramState state;
  loadState(state, 1, closableSeats(), numberedClass(22));
  sc.frontEnd.type("x");
  EXPECT_TRUE(refuseShortOfSeats(sc.console, state));
  const ScreenModel& model = sc.console.model();
  EXPECT_NE(model.dumpText().find(utf8(u8"席が足りないので、席替えができません。")),
            std::string::npos);
  EXPECT_NE(model.rowText(12).find(utf8(u8"生徒の人数 22 人、使える席の数 21 席")),
            std::string::npos);
  EXPECT_EQ(model.queuedKeys(), 0u);
  EXPECT_EQ(model.colour(), 7);
}

TEST(Board, AClassThatFitsIsNotRefused) {
  ScriptedConsole sc;
  ProgramState state;
  loadState(state, 1, closableSeats(), numberedClass(21));
  EXPECT_FALSE(refuseShortOfSeats(sc.console, state));
  EXPECT_EQ(sc.console.model().dumpText(), std::string(24, '\n'));
}

}  // namespace
}  // namespace mixdesk
