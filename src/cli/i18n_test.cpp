// Known answers: the bytes are UTF-8's (Python: '出席番号'.encode() is
// e587bae5b8ade795aae58fb7).
#include "cli/i18n.h"

#include <gtest/gtest.h>

#include <string>

namespace mixdesk {
namespace {

// The companion commands' folders keep their literals in UTF-8 while the screens'
// folders store Shift-JIS: a build that mixed them up would print mojibake.
TEST(CommandTexts, LiteralsAreUtf8) {
  EXPECT_EQ(std::string("出席番号"), "\xE5\x87\xBA\xE5\xB8\xAD\xE7\x95\xAA\xE5\x8F\xB7");
}

// Without a catalogue for the message, the message itself is the text.
TEST(CommandTexts, UntranslatedMessageIsItself) {
  EXPECT_STREQ(tr("no such message in any catalogue"), "no such message in any catalogue");
}

}  // namespace
}  // namespace mixdesk
