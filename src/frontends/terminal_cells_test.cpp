// Known answers: the widths are held to glibc's wcwidth for every Shift-JIS character
// (WidthTableAgreesWithTheCLibraryForEveryShiftJisCharacter); the box's rows are the grid's
// own lines as the terminal shows them, copied.
#include "frontends/terminal_cells.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wchar.h>

#include <string>

#include "services/number_form.h"
#include "services/sjis.h"
#include "support/screen_cells.h"
#include "support/utf8.h"

namespace mixdesk {
namespace {

using testing::drawGridLines;
using testing::printAt;
using testing::utf8;

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The terminal text of one 1-based row, trailing blanks removed.
std::string shownRow(const ScreenModel& model, int row, bool ambiguousWide = false) {
  return trimmed(rowGlyphs(renderCells(model, {ambiguousWide, true})[row - 1]));
}

// The seat grid: 8 vertical and 9 horizontal lines, cells 80x32 from (40, 72).
// The teacher's desk box at rows 1..3, column 35.
void drawDeskBox(ScreenModel& model) {
  printAt(model, 1, 35, "\x86\xB1\x86\xA3\x86\xA3\x86\xA3\x86\xB5");
  printAt(model, 2, 35,
          "\x86\xA5"
          "教　卓"
          "\x86\xA5");
  printAt(model, 3, 35, "\x86\xB9\x86\xA3\x86\xA3\x86\xA3\x86\xBD");
}

// A row of the grid as the terminal shows it: text columns 6..76, a joint every 10.
std::string gridRow(const std::string& left, const std::string& joint, const std::string& right,
                    const std::string& line) {
  return "     " + left + repeat(repeat(line, 9) + joint, 6) + repeat(line, 9) + right;
}

TEST(TerminalCells, DeskBoxClosesOverTheGridWithCornersAndJunctions) {
  ScreenModel model;
  drawGridLines(model);
  drawDeskBox(model);
  const std::string blanks(34, ' ');
  // Each one-column box glyph keeps its two columns; a right arm runs on into the second.
  EXPECT_EQ(shownRow(model, 1), blanks + utf8(u8"┏━━━━━━━┓"));
  EXPECT_EQ(shownRow(model, 2), blanks + utf8(u8"┃ 教　卓┃"));
  EXPECT_EQ(shownRow(model, 3), blanks + utf8(u8"┗━━━━━━━┛"));
  EXPECT_EQ(shownRow(model, 4), "");
  EXPECT_EQ(shownRow(model, 5), gridRow(utf8(u8"┌"), utf8(u8"┬"), utf8(u8"┐"), utf8(u8"─")));
  EXPECT_EQ(shownRow(model, 6), gridRow(utf8(u8"│"), utf8(u8"│"), utf8(u8"│"), " "));
  EXPECT_EQ(shownRow(model, 7), gridRow(utf8(u8"├"), utf8(u8"┼"), utf8(u8"┤"), utf8(u8"─")));
  EXPECT_EQ(shownRow(model, 21), gridRow(utf8(u8"└"), utf8(u8"┴"), utf8(u8"┘"), utf8(u8"─")));
  EXPECT_EQ(shownRow(model, 22), "");
}

TEST(TerminalCells, ErasedEdgesLeaveGapsAndTheCornersThatStillMeet) {
  ScreenModel model;
  drawGridLines(model);
  // Seat 1 closed: its top edge erased, end points included (the junction pixels too).
  model.drawLine(120, 72, 200, 72, 0);
  const std::string line = utf8(u8"─");
  EXPECT_EQ(shownRow(model, 5), "     " + utf8(u8"┌") + repeat(line, 9) + utf8(u8"┐") +
                                    std::string(9, ' ') + utf8(u8"┌") + repeat(line, 9) +
                                    repeat(utf8(u8"┬") + repeat(line, 9), 4) + utf8(u8"┐"));
  // Seat 0 closed as well, with its frame edge: nothing is left of its top and left side.
  model.drawLine(40, 72, 120, 72, 0);
  model.drawLine(40, 72, 40, 104, 0);
  EXPECT_EQ(trimmed(shownRow(model, 5)).substr(0, 15), std::string(15, ' '));
  EXPECT_EQ(shownRow(model, 6).substr(0, 6), std::string(6, ' '));
  // Seat 7's top left corner still stands where the frame goes on below.
  EXPECT_EQ(shownRow(model, 7).substr(0, 5 + 3), "     " + utf8(u8"┌"));
}

TEST(TerminalCells, TextWinsOverLinesAndBlankCellsShowThem) {
  ScreenModel model;
  drawGridLines(model);
  printAt(model, 5, 9, "AB CD");
  printAt(model, 7, 15, "\x81\x9B");  // ○ over the junction in column 16
  const std::string line = utf8(u8"─");
  const std::string overLine = "     " + utf8(u8"┌") + repeat(line, 2) + "AB" + line + "CD";
  EXPECT_EQ(shownRow(model, 5).substr(0, overLine.size()), overLine);
  // The blank second column of the narrow ○ is text, not a window onto the junction.
  const std::string overJunction =
      "     " + utf8(u8"├") + repeat(line, 8) + utf8(u8"○") + " " + line;
  EXPECT_EQ(shownRow(model, 7).substr(0, overJunction.size()), overJunction);
}

TEST(TerminalCells, LinesInTerminalsWithWideAmbiguousCharacters) {
  ScreenModel model;
  drawGridLines(model);
  drawDeskBox(model);
  const std::vector<TerminalRow> rows = renderCells(model, {true, true});
  // The box glyphs are drawn two columns wide there: one glyph per double-byte cell.
  EXPECT_EQ(trimmed(rowGlyphs(rows[0])), std::string(34, ' ') + utf8(u8"┏━━━┓"));
  EXPECT_TRUE(rows[0][34].wide);
  EXPECT_EQ(rows[0][35].glyph, "");
  // Lines behind blank cells use only characters every terminal draws one column wide.
  EXPECT_EQ(trimmed(rowGlyphs(rows[4])), gridRow("+", "+", "+", "-"));
  EXPECT_EQ(trimmed(rowGlyphs(rows[5])), gridRow("|", "|", "|", " "));
}

TEST(TerminalCells, EveryCharacterKeepsItsColumns) {
  struct Case {
    const char* sjis;
    std::u8string narrow;  // as shown when ambiguous characters are narrow
    std::u8string wide;    // as shown when they are drawn two columns wide
  };
  const Case cases[] = {
      {"教A", u8"教A", u8"教A"},     // a wide character, then ASCII
      {"\xB1\xDD", u8"ｱﾝ", u8"ｱﾝ"},  // half-width katakana, one byte each
      {"\x81\x9B"
       "A",
       u8"○ A", u8"○A"},  // ambiguous: a blank fills its column
      {"\x84\xA5"
       "A",
       u8"├─A", u8"├A"},  // a right arm runs on
      {"\x87\x99"
       "A",
       u8"⊿ A", u8"⊿ A"},  // neutral: narrow everywhere
      {"\x85\x40"
       "A",
       u8"??A", u8"??A"},  // a pair with no character
      {"\x01\x7F\xFD"
       "A",
       u8"???A", u8"???A"},  // control and unused bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sjis);
    ScreenModel model;
    printAt(model, 1, 1, c.sjis);
    EXPECT_EQ(shownRow(model, 1, false), utf8(c.narrow.c_str()));
    EXPECT_EQ(shownRow(model, 1, true), utf8(c.wide.c_str()));
  }
}

TEST(TerminalCells, ColoursPassThroughAndColourZeroShowsNothing) {
  ScreenModel model;
  model.setColour(23);
  printAt(model, 1, 1, "A");
  model.setColour(0);
  printAt(model, 1, 2, "B教");
  model.setColour(4 + kColourReverse);
  printAt(model, 1, 5, " ");
  const TerminalRow row = renderCells(model, {false, true})[0];
  EXPECT_EQ(row[0], (TerminalCell{"A", 23, false}));
  EXPECT_EQ(rowGlyphs(row).substr(0, 5), "A    ");
  EXPECT_EQ(row[2].wide, false);
  EXPECT_EQ(row[4], (TerminalCell{" ", 4 + kColourReverse, false}));
}

TEST(TerminalCells, WidthTableAgreesWithTheCLibraryForEveryShiftJisCharacter) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(utf8, nullptr);
  const locale_t previous = uselocale(utf8);
  int mismatches = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const char32_t codePoint =
          sjisCodePoint(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
      if (codePoint == kReplacementCharacter) continue;
      if ((wcwidth(static_cast<wchar_t>(codePoint)) == 2) != isWideCodePoint(codePoint)) {
        ADD_FAILURE() << std::hex << lead << trail << " U+" << static_cast<unsigned>(codePoint);
        if (++mismatches > 10) break;
      }
    }
  }
  uselocale(previous);
  freelocale(utf8);
}

}  // namespace
}  // namespace mixdesk
