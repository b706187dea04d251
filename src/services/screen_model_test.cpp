// Known answers: the rows are what this test prints, placed by the 80 x 25 screen's rules
// (a line wraps at column 80, a wide character takes two columns).
#include "services/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/utf8.h"

namespace mixdesk {
namespace {

using testing::utf8;

// Every second half stands right of a first half, never in column 1.
void expectPairsWhole(const ScreenModel& model) {
  for (int row = 1; row <= kTextRows; ++row) {
    EXPECT_FALSE(model.cell(row, 1).secondHalf) << "row " << row;
    for (int column = 2; column <= kTextColumns; ++column) {
      if (!model.cell(row, column).secondHalf) continue;
      EXPECT_FALSE(model.cell(row, column - 1).secondHalf) << row << "," << column;
    }
  }
}

TEST(ScreenModel, PrintsAtTheCursorInTheCurrentColour) {
  ScreenModel model;
  model.locate(3, 5);
  model.setColour(4);
  model.print("A漢");
  EXPECT_EQ(model.rowText(3), utf8(u8"    A漢"));
  EXPECT_EQ(model.cell(3, 5), (TextCell{'A', 4, false}));
  EXPECT_EQ(model.cell(3, 6).byte, 0x8A);
  EXPECT_TRUE(model.cell(3, 7).secondHalf);
  EXPECT_EQ(model.cell(3, 7).colour, 4);
  EXPECT_EQ(model.cursorRow(), 3);
  EXPECT_EQ(model.cursorColumn(), 8);
}

TEST(ScreenModel, WrapsPastColumn80) {
  ScreenModel model;
  model.locate(1, 79);
  model.print("ABCD");
  EXPECT_EQ(model.rowText(1), std::string(78, ' ') + "AB");
  EXPECT_EQ(model.rowText(2), "CD");
  EXPECT_EQ(model.cursorRow(), 2);
  EXPECT_EQ(model.cursorColumn(), 3);
}

TEST(ScreenModel, AFullRowAndALineEndMakeNoEmptyRow) {
  ScreenModel model;
  model.print(std::string(80, 'x'));
  EXPECT_EQ(model.cursorRow(), 1);
  EXPECT_TRUE(model.wrapPending());
  model.newLine();
  model.print("y");
  EXPECT_EQ(model.rowText(2), "y");
}

TEST(ScreenModel, MovesADoubleByteCharacterThatDoesNotFitWhole) {
  ScreenModel model;
  model.print(std::string(80, 'x'));
  model.locate(1, 80);
  model.print("漢字");
  EXPECT_EQ(model.rowText(1), std::string(79, 'x'));  // column 80 left blank
  EXPECT_EQ(model.rowText(2), utf8(u8"漢字"));
  EXPECT_EQ(model.cursorColumn(), 5);

  model.locate(3, 79);
  model.print("漢");  // fits exactly in 79..80
  EXPECT_EQ(model.rowText(3), std::string(78, ' ') + utf8(u8"漢"));
  EXPECT_TRUE(model.wrapPending());
  expectPairsWhole(model);
}

TEST(ScreenModel, ScrollsTheTextButNotTheGraphics) {
  ScreenModel model;
  model.locate(1, 1);
  model.print("top");
  model.locate(25, 1);
  model.print("bottom");
  model.drawLine(0, 399, 639, 399, 7);
  model.newLine();
  EXPECT_EQ(model.rowText(24), "bottom");
  EXPECT_EQ(model.rowText(25), "");
  EXPECT_EQ(model.cursorRow(), 25);
  EXPECT_EQ(model.scrollCount(), 1u);
  EXPECT_EQ(model.pixel(0, 399), 7);

  // Writing past column 80 of row 25 scrolls too, once the next character comes.
  model.locate(25, 80);
  model.print("a");
  EXPECT_EQ(model.scrollCount(), 1u);
  model.print("b");
  EXPECT_EQ(model.scrollCount(), 2u);
  EXPECT_EQ(model.rowText(24), std::string(79, ' ') + "a");
  EXPECT_EQ(model.rowText(25), "b");
}

TEST(ScreenModel, OverwritingOneHalfBlanksTheOther) {
  struct Case {
    int column;
    std::string text;
    std::string row;
    const char* why;
  };
  const Case cases[] = {
      {1, "A", utf8(u8"A 字"), "over the first half"},
      {2, "A", utf8(u8" A字"), "over the second half"},
      {2, "AB", utf8(u8" AB"), "over the halves of two characters"},
      {2, "山", utf8(u8" 山"), "double-byte one column to the right"},
      {3, "山", utf8(u8"漢山"), "double-byte exactly over another"},
  };
  for (const Case& c : cases) {
    ScreenModel model;
    model.print("漢字");
    model.locate(1, c.column);
    model.print(c.text);
    EXPECT_EQ(model.rowText(1), c.row) << c.why;
    expectPairsWhole(model);
  }
}

TEST(ScreenModel, ClearBlanksEverythingAndKeepsTheColour) {
  ScreenModel model;
  model.setColour(6);
  model.locate(10, 10);
  model.print("text");
  model.drawLine(0, 0, 639, 399, 7);
  model.clear();
  EXPECT_EQ(model.dumpText(), std::string(24, '\n'));
  EXPECT_EQ(model.pixel(0, 0), 0);
  EXPECT_EQ(model.pixel(639, 399), 0);
  EXPECT_EQ(model.cursorRow(), 1);
  EXPECT_EQ(model.cursorColumn(), 1);
  EXPECT_EQ(model.colour(), 6);
}

std::vector<std::pair<int, int>> litPixels(const ScreenModel& model);

// The model keeps which bands of 16 pixel rows were drawn on, so that a clear blacks
// only those and a renderer can pass over the others: a clear after lines in some bands,
// two clears in a row, and a copy made before the clear must all hold exactly the right
// pixels.
TEST(ScreenModel, ClearBlacksTheBandsDrawnOnAndCopiesKeepTheirOwnPixels) {
  ScreenModel model;
  EXPECT_EQ(model.litRows(), 0u);
  model.drawLine(0, 15, 639, 15, 7);    // the last pixel row of text row 1
  model.drawLine(5, 16, 5, 16, 2);      // the first of row 2
  model.drawLine(0, 399, 0, 384, 4);    // all of row 25, at the left edge
  model.drawLine(700, 50, 800, 50, 7);  // off the plane: no band is drawn on
  EXPECT_EQ(model.litRows(), 1u | 2u | 1u << 24);
  const ScreenModel before = model;
  ScreenModel assigned;
  assigned = model;
  model.clear();
  EXPECT_EQ(model.litRows(), 0u);
  EXPECT_TRUE(litPixels(model).empty());
  model.clear();
  EXPECT_TRUE(litPixels(model).empty());
  for (const ScreenModel* copy : {&before, static_cast<const ScreenModel*>(&assigned)}) {
    EXPECT_EQ(copy->litRows(), 1u | 2u | 1u << 24);
    EXPECT_EQ(litPixels(*copy).size(), 640u + 1u + 16u);
    EXPECT_EQ(copy->pixel(5, 16), 2);
    EXPECT_EQ(copy->pixel(0, 390), 4);
  }
  // Drawing in colour 0 leaves a band marked (it may still hold other pixels).
  model.drawLine(0, 200, 10, 200, 0);
  EXPECT_EQ(model.litRows(), 1u << 12);
}

std::vector<std::pair<int, int>> litPixels(const ScreenModel& model) {
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; ++x) {
      if (model.pixel(x, y) != 0) lit.emplace_back(x, y);
    }
  }
  return lit;
}

TEST(ScreenModel, DrawsLinesWithBothEndPoints) {
  using Points = std::vector<std::pair<int, int>>;
  struct Case {
    int x1, y1, x2, y2;
    Points lit;
  };
  const Case cases[] = {
      {10, 5, 13, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}}},            // horizontal
      {13, 5, 10, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}}},            // drawn right to left
      {7, 2, 7, 4, {{7, 2}, {7, 3}, {7, 4}}},                          // vertical
      {3, 3, 3, 3, {{3, 3}}},                                          // one point
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},                  // diagonal
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},  // nearest pixels
      {638, 399, 641, 399, {{638, 399}, {639, 399}}},  // points off the plane skipped
  };
  for (const Case& c : cases) {
    ScreenModel model;
    model.drawLine(c.x1, c.y1, c.x2, c.y2, 7);
    EXPECT_EQ(litPixels(model), c.lit) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST(ScreenModel, DrawingInColourZeroErases) {
  ScreenModel model;
  model.drawLine(0, 16, 639, 16, 7);
  model.drawLine(8, 16, 15, 16, 0);
  EXPECT_EQ(model.pixel(7, 16), 7);
  EXPECT_EQ(model.pixel(8, 16), 0);
  EXPECT_EQ(model.pixel(15, 16), 0);
  EXPECT_EQ(model.pixel(16, 16), 7);
}

TEST(ScreenModel, KeysComeOutOldestFirst) {
  ScreenModel model;
  EXPECT_EQ(model.takeKey(), "");
  model.pushKey("a");
  model.pushKey("漢");
  model.pushKey(std::string("\0H", 2));
  EXPECT_EQ(model.queuedKeys(), 3u);
  EXPECT_EQ(model.takeKey(), "a");
  EXPECT_EQ(model.takeKey(), "漢");
  EXPECT_EQ(model.takeKey(), std::string("\0H", 2));
  EXPECT_EQ(model.takeKey(), "");
}

TEST(ScreenModel, ErasesBackAcrossRows) {
  ScreenModel model;
  model.locate(1, 78);
  model.print("abcde");
  model.eraseBackTo(1, 79);
  EXPECT_EQ(model.rowText(1), std::string(77, ' ') + "a");
  EXPECT_EQ(model.rowText(2), "");
  EXPECT_EQ(model.cursorRow(), 1);
  EXPECT_EQ(model.cursorColumn(), 79);

  model.eraseBackTo(1, 78);
  EXPECT_EQ(model.rowText(1), "");
  EXPECT_EQ(model.cursorColumn(), 78);

  model.locate(5, 1);
  model.print(std::string(85, 'z'));  // to row 6, column 6
  model.eraseBackTo(5, 76);
  EXPECT_EQ(model.rowText(5), std::string(75, 'z'));
  EXPECT_EQ(model.rowText(6), "");
  EXPECT_EQ(model.cursorRow(), 5);
  EXPECT_EQ(model.cursorColumn(), 76);
}

TEST(ScreenModel, ErasingBackToAfterColumn80KeepsTheWrapPending) {
  ScreenModel model;
  model.print(std::string(80, 'x'));
  model.print("y");
  model.eraseBackTo(1, 81);
  EXPECT_EQ(model.rowText(2), "");
  EXPECT_EQ(model.cursorRow(), 1);
  EXPECT_TRUE(model.wrapPending());
  model.newLine();
  EXPECT_EQ(model.cursorRow(), 2);
}

TEST(ScreenModel, TracksChangedRowsForRenderers) {
  ScreenModel model;
  model.markSeen();
  const auto before = model.version();
  model.locate(3, 1);
  model.print("x");
  EXPECT_EQ(model.changedRows(), 1u << 2);
  EXPECT_FALSE(model.graphicsChanged());
  EXPECT_GT(model.version(), before);
  model.drawLine(0, 0, 1, 1, 7);
  EXPECT_TRUE(model.graphicsChanged());
  EXPECT_EQ(model.graphicsChangedRows(), 1u << 0);
  model.markSeen();
  model.drawLine(100, 15, 100, 40, 7);    // pixel rows 15..40: text rows 1 to 3
  model.drawLine(700, 399, 800, 399, 7);  // off the plane: nothing changes
  EXPECT_EQ(model.graphicsChangedRows(), 0b111u);
  EXPECT_EQ(model.changedRows(), 0u);
  model.markSeen();
  EXPECT_EQ(model.changedRows(), 0u);
  model.locate(25, 1);
  model.newLine();  // a scroll changes every row
  EXPECT_EQ(model.changedRows(), (1u << 25) - 1);
}

TEST(ScreenModel, ShowsLineDrawingCodesAsBoxCharacters) {
  ScreenModel model;
  model.print("\x86\xB1\x86\xA3\x86\xB5");
  model.locate(2, 1);
  model.print("\x86\xB9\x86\xA3\x86\xBD");
  EXPECT_EQ(model.dumpText().substr(0, 19), utf8(u8"┏━┓\n┗━┛"));
}

}  // namespace
}  // namespace mixdesk
