// Known answers: the glyph pictures are Unifont's (unifont_jp.hex's rows for A and 卓, drawn
// as # and .); the pixels are counted from the 640 x 400 plane and its 8 x 16 cells; the
// texts are this test's own.
#include "frontends/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/glyphs.h"
#include "support/screen_cells.h"
#include "support/utf8.h"

namespace mixdesk {
namespace {

using testing::drawGridLines;
using testing::printAt;
using testing::utf8;

constexpr int kWhite = 7;
constexpr int kRed = 4;

// Unifont's "A" and "卓" as they must appear, '#' for a glyph pixel.
const std::vector<std::string> kLetterA = {
    "........", "........", "........", "........", "...##...", "..#..#..", "..#..#..", ".#....#.",
    ".#....#.", ".######.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", "........", "........",
};
const std::vector<std::string> kKanjiTaku = {
    "........#.......", "........#.......", "........######..", "........#.......",
    "....#########...", "....#.......#...", "....#########...", "....#.......#...",
    "....#.......#...", "....#########...", "........#.......", ".###############",
    "........#.......", "........#.......", "........#.......", "................",
};

int at(const Frame& frame, int x, int y) {
  return frame[y * kGraphicsWidth + x];
}

// The cell's pixels as a picture: '#' where the pixel has the colour, '.' elsewhere.
std::vector<std::string> picture(const Frame& frame, int row, int column, int width, int colour) {
  std::vector<std::string> lines;
  for (int line = 0; line < kCellHeight; ++line) {
    std::string text;
    for (int x = 0; x < width; ++x) {
      text += at(frame, (column - 1) * kCellWidth + x, (row - 1) * kCellHeight + line) == colour
                  ? '#'
                  : '.';
    }
    lines.push_back(text);
  }
  return lines;
}

std::vector<std::string> inverted(std::vector<std::string> lines) {
  for (std::string& line : lines) {
    for (char& c : line) c = c == '#' ? '.' : '#';
  }
  return lines;
}

bool onGrid(int x, int y) {
  bool vertical = x >= 40 && x <= 600 && (x - 40) % 80 == 0 && y >= 72 && y <= 328;
  bool horizontal = y >= 72 && y <= 328 && (y - 72) % 32 == 0 && x >= 40 && x <= 600;
  return vertical || horizontal;
}

TEST(Frame, SeatGridLinesLieExactlyOnTheirCoordinatesInWhite) {
  ScreenModel model;
  drawGridLines(model);
  Frame frame = renderFrame(model, true);
  ASSERT_EQ(frame.size(), std::size_t{kGraphicsWidth * kGraphicsHeight});
  int wrong = 0;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; ++x) {
      if (at(frame, x, y) != (onGrid(x, y) ? kWhite : 0)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The corners of the whole grid and a crossing inside it.
  EXPECT_EQ(at(frame, 40, 72), kWhite);
  EXPECT_EQ(at(frame, 600, 328), kWhite);
  EXPECT_EQ(at(frame, 280, 200), kWhite);
  EXPECT_EQ(at(frame, 39, 72), 0);
  EXPECT_EQ(at(frame, 601, 328), 0);
}

TEST(Frame, ErasedCellEdgeTakesItsEndPointsWithIt) {
  ScreenModel model;
  drawGridLines(model);
  model.drawLine(120, 104, 200, 104, 0);  // the lower edge of seat 1
  Frame frame = renderFrame(model, true);
  for (int x = 120; x <= 200; ++x) EXPECT_EQ(at(frame, x, 104), 0) << "x=" << x;
  // The vertical lines through the end points now have a one-pixel gap.
  EXPECT_EQ(at(frame, 120, 103), kWhite);
  EXPECT_EQ(at(frame, 120, 105), kWhite);
  EXPECT_EQ(at(frame, 200, 103), kWhite);
  EXPECT_EQ(at(frame, 200, 105), kWhite);
  // The neighbouring edges stay.
  EXPECT_EQ(at(frame, 119, 104), kWhite);
  EXPECT_EQ(at(frame, 201, 104), kWhite);
}

TEST(Frame, SingleAndDoubleByteGlyphsAtTheirCellsInTheirColour) {
  ScreenModel model;
  printAt(model, 2, 30, kRed, "A");
  printAt(model, 5, 79, kWhite, "卓");
  Frame frame = renderFrame(model, true);
  EXPECT_EQ(picture(frame, 2, 30, 8, kRed), kLetterA);
  EXPECT_EQ(picture(frame, 5, 79, 16, kWhite), kKanjiTaku);
  // Nothing spills into the neighbouring cells.
  EXPECT_EQ(picture(frame, 2, 31, 8, kRed), picture(frame, 1, 1, 8, kRed));
  EXPECT_EQ(picture(frame, 5, 78, 8, kWhite), picture(frame, 1, 1, 8, kWhite));
}

TEST(Frame, DeskBoxIsAClosedBox) {
  ScreenModel model;
  printAt(model, 1, 35, kWhite, "\x86\xB1\x86\xA3\x86\xA3\x86\xA3\x86\xB5");
  printAt(model, 2, 35, kWhite, "\x86\xA5教　卓\x86\xA5");
  printAt(model, 3, 35, kWhite, "\x86\xB9\x86\xA3\x86\xA3\x86\xA3\x86\xBD");
  Frame frame = renderFrame(model, true);
  // The box's lines, two pixels thick, run through the middle of the outer cells.
  const int left = 34 * kCellWidth + 7, right = 42 * kCellWidth + 7;
  const int top = 7, bottom = 2 * kCellHeight + 7;
  for (int x = left; x <= right + 1; ++x) {
    for (int y : {top, top + 1, bottom, bottom + 1})
      EXPECT_EQ(at(frame, x, y), kWhite) << x << "," << y;
  }
  for (int y = top; y <= bottom + 1; ++y) {
    for (int x : {left, left + 1, right, right + 1})
      EXPECT_EQ(at(frame, x, y), kWhite) << x << "," << y;
  }
  // Nothing sticks out of the corners.
  EXPECT_EQ(at(frame, left - 1, top), 0);
  EXPECT_EQ(at(frame, left, top - 1), 0);
  EXPECT_EQ(at(frame, right + 2, bottom + 1), 0);
  EXPECT_EQ(at(frame, right + 1, bottom + 2), 0);
}

TEST(Frame, BlankCellsAndGlyphBackgroundsShowTheGraphics) {
  ScreenModel model;
  for (int y = 16; y < 32; ++y) model.drawLine(0, y, 639, y, kWhite);  // fills text row 2
  printAt(model, 2, 30, kRed, "A ");
  Frame frame = renderFrame(model, true);
  std::vector<std::string> allWhite(kCellHeight, std::string(8, '#'));
  EXPECT_EQ(picture(frame, 2, 29, 8, kWhite), allWhite);  // never written
  EXPECT_EQ(picture(frame, 2, 31, 8, kWhite), allWhite);  // a printed blank
  EXPECT_EQ(picture(frame, 2, 30, 8, kRed), kLetterA);
  EXPECT_EQ(picture(frame, 2, 30, 8, kWhite), inverted(kLetterA));
}

TEST(Frame, ReverseFillsTheCellAndLetsTheGraphicsShowInTheGlyph) {
  ScreenModel model;
  printAt(model, 4, 1, kRed + kColourReverse, "A ");
  Frame frame = renderFrame(model, true);
  EXPECT_EQ(picture(frame, 4, 1, 8, kRed), inverted(kLetterA));
  EXPECT_EQ(picture(frame, 4, 2, 8, kRed),
            std::vector<std::string>(kCellHeight, std::string(8, '#')));
}

TEST(Frame, BlinkingTextShowsInOnePhaseOnly) {
  ScreenModel model;
  model.drawLine(0, 20, 639, 20, kRed);
  printAt(model, 2, 30, kWhite + kColourBlink, "A");
  printAt(model, 2, 40, kWhite, "A");
  EXPECT_TRUE(hasBlinkingParts(model));
  Frame shown = renderFrame(model, true);
  Frame hidden = renderFrame(model, false);
  EXPECT_EQ(picture(shown, 2, 30, 8, kWhite), kLetterA);
  EXPECT_EQ(picture(hidden, 2, 30, 8, kWhite),
            std::vector<std::string>(kCellHeight, std::string(8, '.')));
  EXPECT_EQ(at(hidden, 29 * 8 + 3, 20), kRed);             // the graphics under it
  EXPECT_EQ(picture(hidden, 2, 40, 8, kWhite), kLetterA);  // steady text stays
}

TEST(Frame, TextInColourZeroIsInvisible) {
  ScreenModel model;
  model.drawLine(0, 20, 639, 20, kRed);
  printAt(model, 2, 1, 0, "A");
  printAt(model, 2, 2, kColourReverse, "A");
  printAt(model, 2, 3, kColourBlink, "A");
  EXPECT_FALSE(hasBlinkingParts(model));
  EXPECT_EQ(renderFrame(model, true), renderFrame(model, false));
  Frame frame = renderFrame(model, true);
  for (int x = 0; x < 24; ++x) {
    EXPECT_EQ(at(frame, x, 20), kRed);
    EXPECT_EQ(at(frame, x, 21), 0);
  }
}

TEST(Frame, SteadyScreenHasNoBlinkingParts) {
  ScreenModel model;
  printAt(model, 1, 1, kWhite, "ABC");
  model.showCursor(false);
  EXPECT_FALSE(hasBlinkingParts(model));
  EXPECT_EQ(renderFrame(model, true), renderFrame(model, false));
  model.showCursor(true);  // a visible cursor blinks
  EXPECT_TRUE(hasBlinkingParts(model));
}

TEST(Frame, CompositionShowsReversedAtTheCursorAndIsCutAtTheRowEnd) {
  ScreenModel model;
  printAt(model, 22, 1, kWhite, "名前");
  ScreenModel shown = withComposition(model, "卓A卓");
  EXPECT_EQ(picture(renderFrame(shown, true), 22, 5, 16, kWhite), inverted(kKanjiTaku));
  EXPECT_EQ(shown.rowText(22), utf8(u8"名前卓A卓"));
  EXPECT_EQ(model.rowText(22), utf8(u8"名前"));  // unchanged
  // Near the row's end only the characters that fit show, and nothing scrolls.
  model.locate(25, 78);
  shown = withComposition(model, "AB卓C");
  EXPECT_EQ(shown.rowText(25), std::string(77, ' ') + "AB");
  EXPECT_EQ(shown.rowText(1), model.rowText(1));
}

// The close question covers the whole of row 24 (a refusal there included) in white,
// and leaves the cursor at the prompt and the model as it was.
TEST(Frame, CloseQuestionCoversRow24AndLeavesTheCursorAtThePrompt) {
  ScreenModel model;
  printAt(model, 23, 30, kWhite, "出席番号は？　");
  printAt(model, 24, 1, 6, "1 から 35 までの番号を入力してください。あとに続く説明");
  model.locate(23, 44);
  model.setColour(3);
  const ScreenModel shown = withCloseQuestion(model);
  EXPECT_EQ(shown.rowText(24),
            utf8(u8"席替えの途中です。終わりにしますか？（もう一度閉じると終わります）"));
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(shown.cell(24, column).colour, kWhite) << column;
  }
  EXPECT_EQ(shown.rowText(23), model.rowText(23));
  EXPECT_EQ(shown.rowText(25), "");
  EXPECT_EQ(shown.scrollCount(), 0u);
  EXPECT_EQ(shown.cursorRow(), 23);
  EXPECT_EQ(shown.cursorColumn(), 44);
  EXPECT_EQ(shown.colour(), 3);
  EXPECT_EQ(model.rowText(24), utf8(u8"1 から 35 までの番号を入力してください。あとに続く説明"));
}

TEST(Frame, EveryCharacterTheProgramShowsHasAGlyph) {
  for (const char* code : {"\x86\xA3", "\x86\xA5", "\x86\xB1", "\x86\xB5", "\x86\xB9", "\x86\xBD",
                           "教", "卓", "　", "１", "＊", "ー", "Ｅ"}) {
    std::uint16_t value = static_cast<std::uint16_t>(static_cast<unsigned char>(code[0]) << 8 |
                                                     static_cast<unsigned char>(code[1]));
    EXPECT_NE(findDoubleByteGlyph(value), nullptr) << std::hex << value;
  }
  EXPECT_EQ(findDoubleByteGlyph(0x8540), nullptr);  // not a CP932 character
  EXPECT_NE(singleByteGlyph('0'), NarrowGlyph{});
  EXPECT_NE(singleByteGlyph(0xB1), NarrowGlyph{});  // half-width katakana
  EXPECT_EQ(singleByteGlyph(' '), NarrowGlyph{});
}

TEST(Frame, PlacementIsWholeCentredAndFillsTheHeight) {
  struct Case {
    int width, height;
    Placement expected;
  };
  const Case cases[] = {
      {1280, 800, {0, 0, 1280, 800}},  // the default window: 2x
      {640, 400, {0, 0, 640, 400}},    // the smallest window: 1x
      {2560, 1600, {0, 0, 2560, 1600}},
      // 2x would leave 280 of 1080 rows unused: 2.7x fills the height.
      {1920, 1080, {96, 0, 1728, 1080}},
      // 1x would leave 300 of 700 rows unused: the width allows 1.40625x.
      {900, 700, {0, 69, 900, 562}},
      // The width allows only 2.03x, which would fill 12 rows more: 2x, crisp.
      {1300, 1000, {10, 100, 1280, 800}},
      // 2x leaves 80 of 880 rows unused, less than a tenth: 2x.
      {1400, 880, {60, 40, 1280, 800}},
      {1280, 1024, {0, 112, 1280, 800}},  // the width is the limit at 2x
      {500, 300, {10, 0, 480, 300}},      // smaller than the picture: shrunk, never cut
  };
  for (const Case& c : cases)
    EXPECT_EQ(placeFrame(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(Frame, PaletteIsTheEightDigitalColours) {
  const Rgb expected[8] = {{0, 0, 0},   {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                           {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  for (int colour = 0; colour < 8; ++colour)
    EXPECT_EQ(paletteColour(colour), expected[colour]) << colour;
}

}  // namespace
}  // namespace mixdesk
