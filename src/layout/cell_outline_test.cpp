// Known answers: the coordinates are the grid lines' places on the 640 x 400 plane as each
// case names them (the first cell's at x 40 and 120, y 296 and 328); they restate the
// grid's drawing (layout/seat_grid.cpp) rather than derive it.
#include "layout/cell_outline.h"

#include <gtest/gtest.h>

#include "frontends/scripted_front_end.h"
#include "layout/seat_grid.h"
#include "support/class_files.h"
#include "support/screen_cells.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::gridWith;
using testing::planeDifferences;
using testing::Segment;

// The full grid with every seat open, as the layout editor leaves it after its set-up.
class CellOutline : public ::testing::Test {
 protected:
  void SetUp() override {
    drawSeatGrid(sc.console);
    for (int seat = 0; seat < 56; ++seat) {
      state.edgeColour[seat] = 7;
      state.layoutMap[seat] = -1;
    }
  }
  void close(float seat) { setEntry(seat, 0, seat); }
  void open(float seat) { setEntry(seat, 7, -1); }
  void setEntry(float seat, float colour, float entry) {
    state.edgeColour[static_cast<int>(seat)] = colour;
    state.layoutMap[static_cast<int>(seat)] = entry;
    drawCellOutline(sc.console, state, seat);
  }
  int pixel(int x, int y) const { return sc.console.model().pixel(x, y); }
  std::string differencesFrom(const ScreenModel& expected) const {
    return planeDifferences(sc.console.model(), expected);
  }

  ScriptedConsole sc;
  ProgramState state;
};

TEST_F(CellOutline, BackRowCornerLosesFrameAndWallSideEdges) {
  close(49);
  EXPECT_EQ(differencesFrom(gridWith({{40, 328, 40, 296}, {40, 328, 120, 328}}, 0)), "");
  // Both lines include their end points, so the corners they share are cleared too.
  EXPECT_EQ(pixel(40, 296), 0) << "left end of the line y = 296";
  EXPECT_EQ(pixel(120, 328), 0) << "lower end of the side edge x = 120";
  EXPECT_EQ(pixel(41, 296), 7);
  EXPECT_EQ(pixel(120, 327), 7);
  EXPECT_EQ(state.outlineX1, 40);
  EXPECT_EQ(state.outlineY1, 328);
  EXPECT_EQ(state.outlineX2, 120);
  EXPECT_EQ(state.outlineY2, 296);
}

TEST_F(CellOutline, ClosingAndOpeningNeighboursOfTheBackCorner) {
  close(49);
  close(42);
  EXPECT_EQ(
      differencesFrom(gridWith({{40, 328, 40, 264}, {40, 328, 120, 328}, {40, 296, 120, 296}}, 0)),
      "")
      << "seat 42 takes its frame edge and the line to seat 49";
  close(50);
  EXPECT_EQ(
      differencesFrom(gridWith(
          {{40, 328, 40, 264}, {40, 328, 200, 328}, {40, 296, 120, 296}, {120, 296, 120, 328}}, 0)),
      "")
      << "seat 50 takes the side edge towards the closed seat 49";
  EXPECT_EQ(pixel(200, 310), 7) << "the side edge towards the open seat 51 stays";
  open(49);
  // Seat 49 gets its frame and wall-side edges and the side towards 50 back, but the
  // line y = 296 belongs to the closed seat 42 and stays erased between its ends.
  ScreenModel expected =
      gridWith({{40, 296, 40, 264}, {120, 328, 200, 328}, {40, 296, 120, 296}}, 0);
  expected.drawLine(40, 328, 40, 296, 7);
  expected.drawLine(40, 328, 120, 328, 7);
  expected.drawLine(120, 296, 120, 328, 7);
  EXPECT_EQ(differencesFrom(expected), "");
  EXPECT_EQ(pixel(80, 296), 0);
  EXPECT_EQ(pixel(80, 328), 7);
  EXPECT_EQ(pixel(120, 310), 7);
}

TEST_F(CellOutline, FrontRowSeatsLoseTheTopFrameLine) {
  close(0);
  EXPECT_EQ(differencesFrom(gridWith({{40, 72, 40, 104}, {40, 72, 120, 72}}, 0)), "");
  close(1);
  EXPECT_EQ(
      differencesFrom(gridWith({{40, 72, 40, 104}, {40, 72, 200, 72}, {120, 72, 120, 104}}, 0)),
      "");
  EXPECT_EQ(pixel(200, 90), 7) << "the edge to the fixed seat 2 always stays";
  EXPECT_EQ(pixel(80, 104), 7) << "the y2 edge is never touched";
}

TEST_F(CellOutline, SecondRowSeatTakesTheLineOfTheOpenSeatInFront) {
  close(8);
  EXPECT_EQ(differencesFrom(gridWith({{120, 104, 200, 104}}, 0)), "");
}

TEST_F(CellOutline, MiddleBlockSeatLeavesTheLineToTheFixedSeat) {
  close(39);
  EXPECT_EQ(differencesFrom(gridWith({{360, 264, 440, 264}}, 0)), "");
  EXPECT_EQ(pixel(400, 232), 7) << "the line to the fixed seat 32";
}

TEST_F(CellOutline, RowEndNeighboursByIndexRedrawOnlyTheFrameEdge) {
  close(7);
  close(6);  // looks at seat 7, the first seat of the next row
  EXPECT_EQ(
      differencesFrom(gridWith(
          {{40, 104, 40, 136}, {40, 104, 120, 104}, {600, 72, 600, 104}, {520, 72, 600, 72}}, 0)),
      "");
}

TEST_F(CellOutline, LastSeatTakesItsSideEdgeOnlyTowardsSeat54) {
  close(55);
  EXPECT_EQ(differencesFrom(gridWith({{600, 328, 600, 296}, {520, 328, 600, 328}}, 0)), "");
  close(54);
  open(55);
  ScreenModel expected = gridWith({{440, 328, 600, 328}, {520, 296, 520, 328}}, 0);
  expected.drawLine(600, 328, 600, 296, 7);
  expected.drawLine(520, 328, 600, 328, 7);
  expected.drawLine(520, 296, 520, 328, 7);
  EXPECT_EQ(differencesFrom(expected), "");
}

TEST_F(CellOutline, ChangesNeitherTextNorLayout) {
  const ProgramState before = state;
  drawCellOutline(sc.console, state, 49);
  EXPECT_EQ(state.layoutMap, before.layoutMap);
  EXPECT_EQ(state.edgeColour, before.edgeColour);
  EXPECT_EQ(sc.console.model().dumpText(), std::string(24, '\n'));
}

// A fixed seat marked closed by hand has no row: the routine draws on the rectangle
// kept from its previous call.
TEST(CellOutlineWithoutTableRow, BeforeAnyCallDrawsOnlyTheOrigin) {
  ScriptedConsole sc;
  ProgramState state;
  state.edgeColour[24] = 7;
  state.layoutMap[23] = 23;
  state.layoutMap[25] = 25;
  drawCellOutline(sc.console, state, 24);
  EXPECT_EQ(planeDifferences(sc.console.model(),
                             [] {
                               ScreenModel origin;
                               origin.drawLine(0, 0, 0, 0, 7);
                               return origin;
                             }()),
            "");
}

TEST(CellOutlineWithoutTableRow, UsesTheRectangleOfThePreviousCall) {
  ScriptedConsole sc;
  ProgramState state;
  state.edgeColour[49] = 0;
  drawCellOutline(sc.console, state, 49);
  state.edgeColour[24] = 7;
  state.layoutMap[23] = 23;  // the left neighbour counts as closed; 25 stays open
  drawCellOutline(sc.console, state, 24);
  ScreenModel expected;
  expected.drawLine(40, 328, 120, 328, 7);  // wall-side edge of seat 49's cell
  expected.drawLine(40, 296, 40, 328, 7);   // its left side
  EXPECT_EQ(planeDifferences(sc.console.model(), expected), "");
  EXPECT_EQ(state.outlineX1, 40);
  EXPECT_EQ(state.outlineY2, 296);
}

}  // namespace
}  // namespace mixdesk
