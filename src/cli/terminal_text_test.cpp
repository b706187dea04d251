// Known answers: the shown forms follow these rules, checkable by hand: a C0 control as ^
// and the character 0x40 above it, DEL as ^?; a C1 control, a byte that is no UTF-8 and
// each byte of an overlong, surrogate or cut sequence as one replacement character.
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace mixdesk {
namespace {

TEST(TerminalSafe, ShowsWhatATerminalWouldActOnAndKeepsTheRest) {
  const std::string replacement = "\xEF\xBF\xBD";
  // Every byte of an invalid sequence counts as one replacement.
  const auto replacements = [&replacement](int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += replacement;
    return text;
  };
  struct Case {
    const char* comment;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text and Japanese", "Aoki \xE9\x9D\x92\xE6\x9C\xA8 ~^",
       "Aoki \xE9\x9D\x92\xE6\x9C\xA8 ~^"},
      {"an escape sequence", "\x1B]0;owned\x07x\x1B[2J", "^[]0;owned^Gx^[[2J"},
      {"NUL, tab, line ends and DEL", std::string("a\0b\tc\r\nd\x7F", 9), "a^@b^Ic^M^Jd^?"},
      {"C1 controls as characters: CSI and NEL",
       "\xC2\x9B"
       "31m\xC2\x85.\xC2\xA0",
       replacement + "31m" + replacement + ".\xC2\xA0"},
      {"C1 controls as raw bytes",
       "\x9B"
       "2J\x84",
       replacement + "2J" + replacement},
      {"overlong ESC and overlong slash", "\xC0\x9B\xE0\x80\xAF", replacements(5)},
      {"a surrogate and beyond U+10FFFF", "\xED\xA0\x80\xF4\x90\x80\x80", replacements(7)},
      {"a character cut at the end", "ab\xE9\x9D", "ab" + replacement + replacement},
      {"the last characters of each length", "\x7E\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       "\x7E\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminalSafe(c.text), c.shown) << c.comment;
  }
}

}  // namespace
}  // namespace mixdesk
