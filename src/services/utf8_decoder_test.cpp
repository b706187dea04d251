// Known answers: the bytes are UTF-8's encodings of the code points named (Python's
// str.encode gives the same: é c3 a9, 丸 e4 b8 b8).
#include "services/utf8_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace mixdesk {
namespace {

using Status = Utf8Char::Status;

// Runs each row through decodeUtf8 and compares all three fields, so the code point and length of
// a refused character are held to their fixed values as well.
TEST(Utf8Decoder, ReadsTheFirstCharacterOrSaysWhyNot) {
  struct Case {
    // A std::string rather than a C string, so that a row can hold a zero byte, built with an
    // explicit count.
    std::string bytes;
    Status status;
    char32_t codePoint;
    // The bytes to step over: the whole character when Complete, 1 when Invalid, 0 when
    // Incomplete.
    std::size_t length;
    const char* why;
  };
  // E4 B8 B8 traced: E4 leaves 4, the next byte makes 0x138, the last 0x4E38. Some literals are
  // split before "A" because A is a hex digit and would be drawn into the escape.
  const Case cases[] = {
      {"A", Status::Complete, U'A', 1, "ASCII"},
      {"AB", Status::Complete, U'A', 1, "only the first character"},
      {std::string(1, '\0'), Status::Complete, 0, 1, "a zero byte is a character"},
      {"\xC3\xA9", Status::Complete, 0xE9, 2, "e acute, two bytes"},
      {"\xE4\xB8\xB8", Status::Complete, 0x4E38, 3, "the kanji for round, three bytes"},
      {"\xF0\x9F\x98\x80", Status::Complete, 0x1F600, 4, "an emoji, four bytes"},
      {"\xEF\xBF\xBD", Status::Complete, 0xFFFD, 3, "the replacement character itself"},
      {"\xF4\x8F\xBF\xBF", Status::Complete, 0x10FFFF, 4, "the last code point"},
      {"", Status::Incomplete, 0, 0, "nothing yet"},
      {"\xE4", Status::Incomplete, 0, 0, "a lead byte alone"},
      {"\xE4\xB8", Status::Incomplete, 0, 0, "one byte short"},
      {"\xF0\x9F\x98", Status::Incomplete, 0, 0, "one byte short of four"},
      {"\x80", Status::Invalid, 0, 1, "a continuation byte first"},
      {"\xC0\xAF", Status::Invalid, 0, 1, "C0 and C1 only start overlong forms"},
      {"\xE0\x80\xAF", Status::Invalid, 0, 1, "an overlong three-byte form"},
      {"\xF0\x80\x80\xAF", Status::Invalid, 0, 1, "an overlong four-byte form"},
      {"\xED\xA0\x80", Status::Invalid, 0, 1, "a surrogate"},
      {"\xF4\x90\x80\x80", Status::Invalid, 0, 1, "above U+10FFFF"},
      {"\xF5\x80\x80\x80", Status::Invalid, 0, 1, "F5 starts nothing"},
      {"\xE4"
       "A",
       Status::Invalid, 0, 1, "broken by an ASCII byte: not waited for"},
      {"\xE4\xB8"
       "A",
       Status::Invalid, 0, 1, "broken at the third byte"},
      {"\xE0", Status::Incomplete, 0, 0, "E0 may still go on with A0..BF"},
      {"\xE0\x9F", Status::Invalid, 0, 1, "but not with 9F"},
  };
  for (const Case& c : cases) {
    // Only the start of the bytes is decoded: "AB" gives A with length 1.
    const Utf8Char decoded = decodeUtf8(c.bytes);
    // EXPECT lets the remaining rows run after a mismatch, and `why` names the row that failed.
    EXPECT_EQ(decoded.status, c.status) << c.why;
    EXPECT_EQ(decoded.codePoint, c.codePoint) << c.why;
    EXPECT_EQ(decoded.length, c.length) << c.why;
  }
}

}  // namespace
}  // namespace mixdesk
