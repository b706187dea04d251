// Known answers: the 255-byte limit is services/line_editor.h's kMaxLineBytes; the lines
// are the keys this test types.
#include "services/line_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "services/number_form.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

std::string typeAll(LineEditor& editor, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) editor.press(key);
  return editor.line();
}

TEST(LineEditor, BuildsTheLineFromTypedKeys) {
  struct Case {
    std::vector<std::string> keys;
    std::string line;
  };
  const Case cases[] = {
      {{"1", "2"}, "12"},
      {{"1", "3", "\b", "2"}, "12"},
      {{"山", "田", "\b", "中"}, "山中"},        // Backspace takes a double-byte character whole
      {{"A", "\xB1", "\b"}, "A"},                // half-width katakana is one byte
      {{"\b", "\b", "x"}, "x"},                  // Backspace on an empty line does nothing
      {{std::string("\0;", 2), "a"}, "a"},       // special keys type nothing
      {{"\t", "\x1B", "\x7F", "b"}, "b"},        // other control keys neither
      {{"\x81", "\x88\x20", "\x80", "c"}, "c"},  // broken or unassigned key bytes
  };
  for (const Case& c : cases) {
    LineEditor editor;
    EXPECT_EQ(typeAll(editor, c.keys), c.line);
    EXPECT_FALSE(editor.finished());
  }
}

TEST(LineEditor, ReportsWhatEachKeyDid) {
  LineEditor editor;
  EXPECT_EQ(editor.press("漢").action, EditAction::Added);
  EXPECT_EQ(editor.press("\b").bytes, "漢");
  EXPECT_EQ(editor.press("\b").action, EditAction::Ignored);
  EXPECT_EQ(editor.press("7").bytes, "7");
  EXPECT_EQ(editor.press("\r").action, EditAction::Entered);
  EXPECT_TRUE(editor.finished());
  EXPECT_EQ(editor.press("8").action, EditAction::Ignored);
  EXPECT_EQ(editor.line(), "7");

  LineEditor broken;
  broken.press("1");
  EXPECT_EQ(broken.press("\x03").action, EditAction::Break);
  EXPECT_TRUE(broken.finished());
}

TEST(LineEditor, RefusesKeysBeyond255Bytes) {
  LineEditor editor;
  for (int i = 0; i < 254; ++i) editor.press("a");
  EXPECT_EQ(editor.press("漢").action, EditAction::Refused);  // 256 bytes would not fit
  EXPECT_EQ(editor.press("b").action, EditAction::Added);
  EXPECT_EQ(editor.press("c").action, EditAction::Refused);
  EXPECT_EQ(editor.line().size(), kMaxLineBytes);
  EXPECT_EQ(editor.press("\b").action, EditAction::Erased);
  EXPECT_EQ(editor.press("d").action, EditAction::Added);
  EXPECT_EQ(editor.press("\r").action, EditAction::Entered);
  EXPECT_EQ(editor.line(), std::string(254, 'a') + "d");
}

TEST(LineEditor, ASmallerLimitRefusesWhatWouldPassIt) {
  LineEditor editor(3);
  EXPECT_EQ(editor.press("a").action, EditAction::Added);
  EXPECT_EQ(editor.press("b").action, EditAction::Added);
  EXPECT_EQ(editor.press("漢").action, EditAction::Refused);  // one byte left
  EXPECT_EQ(editor.press("c").action, EditAction::Added);
  EXPECT_EQ(editor.press("d").action, EditAction::Refused);
  EXPECT_EQ(editor.line(), "abc");
}

// Any key sequence leaves a line of at most 255 bytes made only of whole typable
// characters, so that echoing and erasing it can never split a character.
TEST(LineEditor, ArbitraryKeysKeepTheLineWhole) {
  std::mt19937 random(12345);
  const std::vector<std::string> common = {"\b", "\b", "a", "漢", "\xB1", "\r"};
  for (int run = 0; run < 300; ++run) {
    LineEditor editor;
    for (int i = 0; i < 400 && !editor.finished(); ++i) {
      std::string key;
      if (random() % 2 == 0) {
        key = common[random() % (common.size() - (i < 390 ? 1 : 0))];
      } else {
        key.resize(random() % 3);
        for (char& byte : key) byte = static_cast<char>(random() % 256);
      }
      editor.press(key);
      ASSERT_LE(editor.line().size(), kMaxLineBytes);
    }
    const std::string& line = editor.line();
    for (std::size_t pos = 0; pos < line.size();) {
      const std::size_t length = sjisCharLength(line, pos);
      ASSERT_TRUE(isTypableKey(line.substr(pos, length)));
      pos += length;
    }
  }
}

}  // namespace
}  // namespace mixdesk
