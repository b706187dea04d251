// Known answers: the table's columns are those of Unicode's East Asian Width (W and F two
// columns, A two only when ambiguous characters are wide): Python's
// unicodedata.east_asian_width gives the same for the cases up to Hangul; the widths are
// also held to glibc's wcwidth for every code point.
#include "services/text_width.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wchar.h>

#include <string_view>

namespace mixdesk {
namespace {

// The C library's width in a UTF-8 locale for the whole of Unicode: the terminal's own
// table, which every terminal on this system follows.
TEST(TextWidth, WideCodePointsAgreeWithTheCLibraryForEveryPrintableCodePoint) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(utf8, nullptr);
  const locale_t previous = uselocale(utf8);
  int mismatches = 0;
  for (char32_t codePoint = 0x20; codePoint <= 0x10FFFF && mismatches <= 10; ++codePoint) {
    const int width = wcwidth(static_cast<wchar_t>(codePoint));
    if (width < 1) continue;  // control, combining or unassigned: never printed as such
    if ((width == 2) != isWideCodePoint(codePoint)) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(codePoint) << " is " << std::dec
                    << width << " wide in the C library";
      ++mismatches;
    }
  }
  uselocale(previous);
  freelocale(utf8);
}

// Texts as the tables and help print them; the ambiguous ones are counted as a terminal
// set either way draws them.
TEST(TextWidth, TextsCountTheirColumns) {
  struct Case {
    std::string_view text;
    int narrow, wide;  // columns with ambiguous characters narrow, and wide
  };
  const Case cases[] = {
      {"", 0, 0},           {"abc", 3, 3}, {"山田", 4, 4}, {"ｱｲ", 2, 2},  // half-width katakana
      {"Ａ　", 4, 4},        // full-width Latin and the full-width blank
      {"┃━○", 3, 6},         // box drawing and a circle: ambiguous
      {"αЖ①※", 4, 8},        // Greek, Cyrillic, circled digit, reference mark
      {"é", 1, 2},           // Latin-1: ambiguous in the Shift-JIS repertoire's blocks
      {"😀x", 3, 3},          // an emoji, wide everywhere
      {"𠮷野家", 6, 6},      // a CJK character beyond the basic plane
      {"한글", 4, 4},        // Hangul syllables
      {"a\x80z", 3, 3},      // a stray continuation byte: one replacement character
      {"ab\xE5\xB1", 3, 3},  // a character cut off at the end: one as well
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textColumns(c.text), c.narrow) << c.text;
    EXPECT_EQ(textColumns(c.text, AmbiguousWidth::Wide), c.wide) << c.text;
  }
}

}  // namespace
}  // namespace mixdesk
