#include "frontends/terminal_front_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/special_keys.h"
#define NCURSES_NOMACROS
#include <curses.h>

namespace mixdesk {
namespace {

KeyEvent key(std::string_view text) {
  return {KeyEvent::Kind::Key, std::string(text)};
}

TEST(TerminalKeys, TerminalKeysBecomeKeyTexts) {
  struct Case {
    bool functionKey;
    std::uint32_t code;
    KeyEvent expected;
  };
  const Case cases[] = {
      {false, 'e', key("e")},
      {false, ' ', key(" ")},
      {false, '\r', key("\r")},    // Enter
      {false, '\n', key("\r")},    // Enter sent as a line feed
      {false, 0x7F, key("\b")},    // Backspace sent as DEL
      {false, 0x08, key("\b")},    // Backspace sent as Ctrl-H
      {false, 0x03, key("\x03")},  // Ctrl-C reaches the program
      {false, 0x1B, key("\x1B")},  // Escape alone
      {false, 0, KeyEvent{}},      // Ctrl-Space: not a special key
      {false, U'ア', key("ア")},   // full-width: two bytes
      {false, U'１', key("１")},
      {false, U'ｱ', key("\xB1")},  // half-width katakana: one byte
      // No Shift-JIS form: refused, the character kept for the line input to name.
      {false, U'é', KeyEvent{KeyEvent::Kind::Refused, "\xC3\xA9"}},
      {false, U'😀', KeyEvent{KeyEvent::Kind::Refused, "\xF0\x9F\x98\x80"}},
      {true, KEY_BACKSPACE, key("\b")},
      {true, KEY_ENTER, key("\r")},
      {true, KEY_UP, key(kKeyUp)},
      {true, KEY_LEFT, key(kKeyLeft)},
      {true, KEY_DC, key(kKeyDelete)},
      {true, static_cast<std::uint32_t>(KEY_F(1)), key(kKeyF1)},
      {true, static_cast<std::uint32_t>(KEY_F(12)), key(kKeyF12)},
      {true, KEY_RESIZE, KeyEvent{KeyEvent::Kind::Resized, {}}},
      {true, KEY_MOUSE, KeyEvent{}},  // nothing the program reads
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.functionKey << " " << c.code);
    EXPECT_EQ(translateKey(c.functionKey, c.code), c.expected);
  }
}

TEST(TerminalKeys, SpecialKeysAreTwoBytesStartingWithZero) {
  for (std::string_view special : {kKeyF1, kKeyF10, kKeyF12, kKeyUp, kKeyDown, kKeyRight, kKeyHome,
                                   kKeyEnd, kKeyPageUp, kKeyPageDown, kKeyInsert}) {
    ASSERT_EQ(special.size(), 2u);
    EXPECT_EQ(special[0], '\0');
  }
}

TEST(TerminalStartUp, CursorReportIsFoundAndTakenOut) {
  struct Case {
    std::string bytes;
    int column;
    std::string rest;
  };
  const Case cases[] = {
      {"\x1B[12;3R", 3, ""},
      {"ab\x1B[1;2Rc", 2, "abc"},          // keys typed around the report stay
      {"\x1B[A\x1B[5;81R", 81, "\x1B[A"},  // a cursor key before it
      {"\x1B[12;3", 0, "\x1B[12;3"},       // not complete yet
      {"\x1B[;3R", 0, "\x1B[;3R"},         // no row
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string bytes = c.bytes;
    EXPECT_EQ(takeCursorReport(bytes), c.column);
    EXPECT_EQ(bytes, c.rest);
  }
}

TEST(TerminalStartUp, TypedAheadBytesBecomeKeysInOrder) {
  struct Case {
    std::string bytes;
    std::vector<KeyEvent> keys;
    std::string rest;  // what is left for ncurses to read with the rest of the key
  };
  const Case cases[] = {
      {"o2\r", {key("o"), key("2"), key("\r")}, ""},
      {"\345\261\261a", {key("山"), key("a")}, ""},  // UTF-8 (octal) to Shift-JIS
      {"\x7F\n\x03", {key("\b"), key("\r"), key("\x03")}, ""},
      {"\x1B[A\x1BOB", {key(kKeyUp), key(kKeyDown)}, ""},  // both cursor key modes
      {"\x1B[3~\x1B[24~\x1BOP", {key(kKeyDelete), key(kKeyF12), key(kKeyF1)}, ""},
      {"\x1BOMx", {key("\r"), key("x")}, ""},  // Enter on the keypad
      {"\x1B[1;5Ay", {key("y")}, ""},          // Ctrl-Up: nothing the program reads
      {"\x1B\x1Bz", {key("\x1B"), key("\x1B"), key("z")}, ""},            // Escape alone
      {"\xC3\xA9", {KeyEvent{KeyEvent::Kind::Refused, "\xC3\xA9"}}, ""},  // no Shift-JIS form
      {"\200\377a\345Xb", {key("a"), key("X"), key("b")}, ""},            // broken UTF-8 skipped
      {"ab\xE5\xB1", {key("a"), key("b")}, "\xE5\xB1"},                   // a character cut short
      {"a\x1B[1", {key("a")}, "\x1B[1"},                                  // a sequence cut short
      {"a\x1B", {key("a")}, "\x1B"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::string bytes = c.bytes;
    EXPECT_EQ(takeTypedAhead(bytes), c.keys);
    EXPECT_EQ(bytes, c.rest);
  }
}

// More keys than ncurses can take back, every one of them kept.
TEST(TerminalStartUp, ThousandsOfTypedAheadKeysAreAllKept) {
  std::string bytes;
  std::vector<KeyEvent> expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string typed = i % 3 == 0 ? "\xE3\x81\x82" : std::string(1, 'a' + i % 26);
    bytes += typed;
    expected.push_back(key(i % 3 == 0 ? "あ" : typed));
  }
  EXPECT_EQ(takeTypedAhead(bytes), expected);
  EXPECT_EQ(bytes, "");
}

}  // namespace
}  // namespace mixdesk
