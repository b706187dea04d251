// Known answers: the rows and columns are counted from the cells this test prints (a wide
// character two columns).
#include "frontends/shown_cells.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mixdesk {
namespace {

void printAt(ScreenModel& model, int row, int column, int colour, std::string_view text) {
  model.locate(row, column);
  model.setColour(colour);
  model.print(text);
}

// What a terminal holds after it was sent only the changes: a wide glyph covers the
// column to its right too.
struct Terminal {
  std::vector<TerminalRow> rows = std::vector<TerminalRow>(kTextRows);
  void apply(const std::vector<CellChange>& changes, const ShownCells& shown) {
    for (const CellChange& change : changes) {
      rows[change.row][change.column] = *change.cell;
      if (change.cell->wide) {
        rows[change.row][change.column + 1] = shown.rows()[change.row][change.column + 1];
      }
    }
  }
};

// Whatever happens in between, the terminal sent only the changes holds what a whole
// redraw gives: texts of every width and colour, box-drawing codes, lines crossing row
// boundaries, scrolling, clearing; with narrow and with wide ambiguous characters.
TEST(ShownCells, ChangesSentOverARandomRunGiveTheWholeRedraw) {
  const std::string texts[] = {"A",        "PUSH",         "\x88\x9F", "\x82\xA0\x82\xA2x",
                               " ",        "\x86\xA3",     "\x81\x9B", "\x84\xA5\x84\xA0",
                               "\x92\x8A", "\x82\xA0\x0A", "\xB1\xB2"};
  constexpr int kTexts = static_cast<int>(std::size(texts));
  for (const bool ambiguousWide : {false, true}) {
    ScreenModel model;
    ShownCells shown({ambiguousWide, true});
    Terminal terminal;
    std::mt19937 random(ambiguousWide ? 2026 : 1221);
    auto pick = [&random](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int step = 0; step < 600; ++step) {
      switch (pick(0, 6)) {
        case 0:
        case 1:
          printAt(model, pick(1, kTextRows), pick(1, kTextColumns), pick(0, 31),
                  texts[pick(0, kTexts - 1)]);
          break;
        case 2:
        case 3: {
          // Lines along the cell edges, as the board's, and anywhere.
          const bool onEdges = pick(0, 1) == 1;
          const int x = onEdges ? pick(0, 80) * kCellWidth - pick(0, 1) : pick(-20, 660);
          const int y = onEdges ? pick(0, 25) * kCellHeight - pick(0, 1) : pick(-20, 420);
          if (pick(0, 1) == 1) {
            model.drawLine(x, y, x + pick(-200, 200), y, pick(0, 7));
          } else {
            model.drawLine(x, y, x, y + pick(-100, 100), pick(0, 7));
          }
          break;
        }
        case 4:
          model.locate(kTextRows, 1);
          model.newLine();
          break;
        default:
          if (pick(0, 30) == 0) model.clear();
          if (pick(0, 50) == 0) shown.invalidate();
          break;
      }
      terminal.apply(shown.update(model), shown);
      ASSERT_EQ(model.changedRows(), 0u);
      const std::vector<TerminalRow> whole = renderCells(model, {ambiguousWide, true});
      for (int row = 0; row < kTextRows; ++row) {
        ASSERT_EQ(rowGlyphs(terminal.rows[row]), rowGlyphs(whole[row]))
            << "row " << row + 1 << " after step " << step << (ambiguousWide ? " (wide)" : "");
        ASSERT_TRUE(terminal.rows[row] == whole[row])
            << "row " << row + 1 << " after step " << step << (ambiguousWide ? " (wide)" : "");
        ASSERT_TRUE(shown.rows()[row] == whole[row]);
      }
    }
  }
}

// A board-like screen, then one change at a time: only the rows a change can reach are
// rendered, and only the cells that changed are sent.
TEST(ShownCells, OnlyTheChangedCellsOfTheRowsAChangeReachesAreSent) {
  ScreenModel model;
  ShownCells shown({false, true});
  for (int row = 2; row <= 20; row += 3)
    model.drawLine(40, row * kCellHeight, 600, row * kCellHeight, 7);
  printAt(model, 23, 34, 7, "\x92\x8A\x91\x49\x92\x86\x82\xC5\x82\xB7\x81\x42");  // 抽選中です。
  EXPECT_EQ(shown.update(model).size(), static_cast<std::size_t>(kTextRows * kTextColumns - 6));
  EXPECT_TRUE(shown.update(model).empty()) << "nothing changed";

  // The same text in another colour: its six glyphs.
  printAt(model, 23, 34, 2, "\x92\x8A\x91\x49\x92\x86\x82\xC5\x82\xB7\x81\x42");
  std::vector<CellChange> changes = shown.update(model);
  EXPECT_EQ(shown.renderedRows(), 1u << 22);
  ASSERT_EQ(changes.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(changes[k].row, 22);
    EXPECT_EQ(changes[k].column, 33 + 2 * k);
    EXPECT_EQ(changes[k].cell->colour, 2);
  }

  // The same text again: the row is rendered, nothing is sent.
  printAt(model, 23, 34, 2, "\x92\x8A\x91\x49\x92\x86\x82\xC5\x82\xB7\x81\x42");
  EXPECT_TRUE(shown.update(model).empty());

  // A line along the top of row 11, then one coming down to it from inside row 10:
  // only row 10's pixels change, and row 11's cell under it becomes a junction.
  model.drawLine(100, 11 * kCellHeight - kCellHeight, 300, 11 * kCellHeight - kCellHeight, 7);
  shown.update(model);
  model.drawLine(204, 10 * kCellHeight - 8, 204, 10 * kCellHeight - 1, 7);
  ASSERT_EQ(model.graphicsChangedRows(), 1u << 9);
  changes = shown.update(model);
  EXPECT_EQ(shown.renderedRows(), 0b111u << 8);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].row, 9);
  EXPECT_EQ(changes[1].row, 10);
  EXPECT_EQ(changes[1].column, 25);
  EXPECT_EQ(changes[1].cell->glyph, reinterpret_cast<const char*>(u8"┴"));
}

}  // namespace
}  // namespace mixdesk
