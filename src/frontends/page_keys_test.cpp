// Known answers: the key names are the browser's (KeyboardEvent.key), the codes the
// console's own (frontends/special_keys.h), copied.
#include "frontends/page_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/special_keys.h"
#include "services/line_editor.h"
#include "support/utf8.h"

namespace mixdesk {
namespace {

using testing::utf8;

// The page's key names give the window's key texts; names that the window gives no key
// for (and F11, the page's full screen) give none, so that nothing stray is queued.
TEST(PageKeys, NamesGiveTheWindowsKeyTexts) {
  struct Case {
    std::string name;
    bool control;
    std::string key;
  };
  const Case cases[] = {
      {"Enter", false, "\r"},
      {"Backspace", false, "\b"},
      {"Escape", false, "\x1b"},
      {"ArrowUp", false, std::string(kKeyUp)},
      {"PageDown", false, std::string(kKeyPageDown)},
      {"F1", false, std::string(kKeyF1)},
      {"F10", false, std::string(kKeyF10)},
      {"F12", false, std::string(kKeyF12)},
      {"F11", false, ""},
      {"F13", false, ""},
      {"F01", false, ""},
      {"F", false, "F"},
      {"Shift", false, ""},
      {" ", false, " "},
      {"y", false, "y"},
      {"c", true, "\x03"},
      {"C", true, "\x03"},
      {"x", true, ""},
      {"", false, ""},
      // Characters come in Shift-JIS, one key each; one without a form gives none.
      {utf8(u8"あ"), false, "あ"},
      {utf8(u8"１"), false, "１"},
      {utf8(u8"😀"), false, ""},
      {utf8(u8"あい"), false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyForPageKey(c.name, c.control), c.key) << c.name << " control " << c.control;
  }
}

// Text from the page's text field (the input method's commits among it) gives one key a
// character, as the window's text events do: a character Shift-JIS cannot hold is refused
// and passed on marked, so that the line input names it; control characters and broken
// bytes give nothing.
TEST(PageKeys, TextGivesOneKeyACharacter) {
  const std::string unsavable = std::string(kUnsavableKeyPrefix) + utf8(u8"😀");
  struct Case {
    std::string text;
    std::vector<std::string> keys;
    bool refused;
  };
  const Case cases[] = {
      {utf8(u8"山田"), {"山", "田"}, false},
      {"a1 ", {"a", "1", " "}, false},
      {utf8(u8"ｱ＃"), {"ｱ", "＃"}, false},
      {utf8(u8"山😀田"), {"山", unsavable, "田"}, true},
      {"\r\n\t\x7f", {}, false},
      {"a\377b", {"a", "b"}, true},
      {"\xe5\xb1", {}, true},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    bool refused = !c.refused;
    EXPECT_EQ(keysForPageText(c.text, refused), c.keys) << c.text;
    EXPECT_EQ(refused, c.refused) << c.text;
  }
}

}  // namespace
}  // namespace mixdesk
