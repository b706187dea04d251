// Known answers: the desk box's texts and bytes are the grid's own (layout/seat_grid.h, in
// Shift-JIS as the screen keeps them); the 56 seats and their places come from
// layout/seat_geometry.h's 7 x 8.
#include "layout/seat_grid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "frontends/scripted_front_end.h"
#include "support/utf8.h"

namespace mixdesk {
namespace {

using testing::utf8;

// The seats are written out here instead of being taken from kFixedSeatRanges, so a changed range
// shows up. Going through all 56 indexes catches a seat too many as well as one missing.
TEST(SeatGrid, FixedSeatsAreExactlyTheTwentyOne) {
  const std::set<int> fixed = {2,  3,  4,  9,  10, 11, 15, 16, 17, 18, 19,
                               22, 23, 24, 25, 26, 29, 30, 31, 32, 33};
  for (int seat = 0; seat < 56; ++seat) {
    EXPECT_EQ(isFixedSeat(static_cast<float>(seat)), fixed.count(seat) == 1) << "seat " << seat;
  }
}

// 2.5 lies within 2..4 but is no seat index, which is where this check parts from
// isInFixedSeatBand.
TEST(SeatGrid, FixedSeatTakesOnlyWholeSeatIndexes) {
  EXPECT_FALSE(isFixedSeat(2.5f));
  EXPECT_FALSE(isFixedSeat(-3));
  EXPECT_FALSE(isFixedSeat(56));
}

// The whole numbers on either side of a band stay out while fractions next to them are in. Between
// 15..19 and 22..26 the bands end at 20 and begin at 21, so both of these closable seats must give
// false.
TEST(SeatGrid, FixedSeatBandsReachToTheNeighbouringWholeNumbers) {
  const std::pair<float, bool> cases[] = {
      {1, false},    {1.01f, true}, {2, true},    {4.99f, true},  // the band of 2..4 is 1 < n < 5
      {5, false},    {8, false},    {8.5f, true}, {12, false},    // 9..11
      {14.5f, true}, {20, false},   {21, false},  {26.5f, true},  // 15..19, 22..26
      {28, false},   {33.9f, true}, {34, false},  {55, false},    // 29..33
      {-1, false},
  };
  for (const auto& [n, inBand] : cases) EXPECT_EQ(isInFixedSeatBand(n), inBand) << "n " << n;
}

TEST(SeatGrid, ASeatIsClosedWhenItsEntryIsItsOwnIndex) {
  ProgramState state;
  // Zero is seat 0's own index, so a map of zeros would show seat 0 as closed; -1 matches no seat.
  state.layoutMap.fill(-1);
  state.layoutMap[0] = 0;    // closed
  state.layoutMap[40] = 20;  // names another seat: seat 40 itself is not closed
  EXPECT_TRUE(isClosedSeat(state, 0));
  EXPECT_FALSE(isClosedSeat(state, 40));
  EXPECT_FALSE(isClosedSeat(state, 20));
  EXPECT_FALSE(isClosedSeat(state, 1));
}

// Seat 34 shows the sum: 34 = 4 x 7 + 6, so its row is 6 + 2 x 4 = 14, its number column 10 + 60 =
// 70 and its label column 8 + 60 = 68. Seats 6 and 7 test the step from the end of one row to the
// start of the next.
TEST(SeatGrid, TextPositionsOfCornerAndEdgeSeats) {
  struct Case {
    float seat;
    int row, numberColumn, labelColumn;
  };
  const Case cases[] = {
      {0, 6, 10, 8},     // top left, next to the desk
      {6, 6, 70, 68},    // top right: the last seat of row 0
      {7, 8, 10, 8},     // the first seat of the next row
      {34, 14, 70, 68},  // the right end of row 4
      {49, 20, 10, 8},   // bottom left
      {55, 20, 70, 68},  // bottom right
  };
  for (const Case& c : cases) {
    const TextPosition number = seatNumberPosition(c.seat);
    const TextPosition label = seatLabelPosition(c.seat);
    EXPECT_EQ(number.row, c.row) << "seat " << c.seat;
    EXPECT_EQ(number.column, c.numberColumn) << "seat " << c.seat;
    EXPECT_EQ(label.row, c.row) << "seat " << c.seat;
    EXPECT_EQ(label.column, c.labelColumn) << "seat " << c.seat;
  }
}

// The set drops duplicates, so two seats sharing a place would leave fewer than 56 entries.
TEST(SeatGrid, EverySeatHasItsOwnNumberPosition) {
  std::set<std::pair<int, int>> seen;
  for (int seat = 0; seat < 56; ++seat) {
    const TextPosition p = seatNumberPosition(static_cast<float>(seat));
    seen.insert({p.row, p.column});
  }
  EXPECT_EQ(seen.size(), 56u);
}

TEST(SeatGrid, GridLightsExactlyItsSeventeenLinesInWhite) {
  ScriptedConsole sc;
  drawSeatGrid(sc.console);
  const ScreenModel& model = sc.console.model();
  // Counts every wrong pixel, though only the first few are reported one by one.
  int wrong = 0;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; ++x) {
      // The expected picture is worked out per pixel from the edges and the cell size of 80 by 32,
      // not by drawing lines, so it does not depend on drawLine. A pixel where two lines cross
      // satisfies both tests and is still expected in colour 7.
      const bool onVertical = x >= 40 && x <= 600 && (x - 40) % 80 == 0 && y >= 72 && y <= 328;
      const bool onHorizontal = y >= 72 && y <= 328 && (y - 72) % 32 == 0 && x >= 40 && x <= 600;
      const int expected = onVertical || onHorizontal ? 7 : 0;
      // The increment stands behind the comparison, so it runs only for a pixel that differs; the
      // limit of 5 keeps a misplaced line from flooding the output.
      if (model.pixel(x, y) != expected && wrong++ < 5) {
        ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << int(model.pixel(x, y));
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // An empty text screen dumps as 25 empty rows joined by 24 line feeds.
  EXPECT_EQ(sc.console.model().dumpText(), std::string(24, '\n')) << "the grid prints no text";
}

TEST(SeatGrid, DeskBoxStandsOnRowsOneToThreeFromColumnThirtyFive) {
  ScriptedConsole sc;
  drawDeskBox(sc.console);
  const ScreenModel& model = sc.console.model();
  EXPECT_EQ(model.rowText(1), std::string(34, ' ') + utf8(u8"┏━━━┓"));
  EXPECT_EQ(model.rowText(2), std::string(34, ' ') + utf8(u8"┃教　卓┃"));
  EXPECT_EQ(model.rowText(3), std::string(34, ' ') + utf8(u8"┗━━━┛"));
  EXPECT_EQ(model.rowText(4), "");
  // The cursor ends at the start of row 4, so text printed next without a locate would land right
  // under the box.
  EXPECT_EQ(model.cursorRow(), 4);
  EXPECT_EQ(model.cursorColumn(), 1);
}

TEST(SeatGrid, DeskBoxUsesTheConsoleLineDrawingBytes) {
  ScriptedConsole sc;
  drawDeskBox(sc.console);
  // The type is unsigned because values such as 0x86 do not fit a signed char, and a braced list
  // rejects narrowing.
  const unsigned char expected[3][10] = {
      {0x86, 0xB1, 0x86, 0xA3, 0x86, 0xA3, 0x86, 0xA3, 0x86, 0xB5},
      {0x86, 0xA5, 0x8B, 0xB3, 0x81, 0x40, 0x91, 0xEC, 0x86, 0xA5},
      {0x86, 0xB9, 0x86, 0xA3, 0x86, 0xA3, 0x86, 0xA3, 0x86, 0xBD},
  };
  for (int row = 1; row <= 3; ++row) {
    for (int i = 0; i < 10; ++i) {
      // Each of the five characters takes two bytes and two cells, so the box fills columns 35 to
      // 44. Screen rows count from 1 but the table from 0, hence row - 1.
      EXPECT_EQ(sc.console.model().cell(row, 35 + i).byte, expected[row - 1][i])
          << "row " << row << " column " << 35 + i;
    }
    // Column 45 is the first one right of the box; it must stay blank, which shows that no line
    // runs over.
    EXPECT_TRUE(sc.console.model().cell(row, 45).isBlank());
  }
}

}  // namespace
}  // namespace mixdesk
