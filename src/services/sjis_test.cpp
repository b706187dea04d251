// Known answers: the Shift-JIS codes are CP932's (iconv -f UTF-8 -t CP932), except the box-
// drawing codes 0x86A3..0x86BD, which CP932 lacks: those are the console's own
// (services/sjis.cpp's kBoxCodes), copied.
#include "services/sjis.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <utility>

#include "support/utf8.h"

namespace mixdesk {
namespace {

using testing::utf8;

// Narrow literals are Shift-JIS in this program; u8 literals stay UTF-8.
TEST(Sjis, DecodesAndEncodesBothWays) {
  struct Case {
    std::string sjis;
    std::string utf8;
  };
  const Case cases[] = {
      {"ならべ丸", utf8(u8"ならべ丸")},
      {"A1 ~\\", "A1 ~\\"},                         // ASCII unchanged, 0x5C stays a backslash
      {"\xB1\xDD", utf8(u8"ｱﾝ")},                   // half-width katakana, one byte each
      {"\x86\xB1\x86\xA3\x86\xB5", utf8(u8"┏━┓")},  // PC-98 line drawing
      {"\x86\xA5\x86\xB9\x86\xBD", utf8(u8"┃┗┛")},
      {"１２　", utf8(u8"１２　")},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sjisToUtf8(c.sjis), c.utf8) << c.utf8;
    std::string back;
    EXPECT_TRUE(utf8ToSjis(c.utf8, back)) << c.utf8;
    EXPECT_EQ(back, c.sjis) << c.utf8;
  }
}

TEST(Sjis, UndecodableBytesBecomeOneReplacementEachWithoutShiftingTheRest) {
  struct Case {
    std::string sjis;
    std::string utf8;
  };
  const std::string bad = utf8(u8"\uFFFD");
  const Case cases[] = {
      {"\x80"
       "A",
       bad + "A"},                        // a byte with no character
      {"\xFD\xFE\xFF", bad + bad + bad},  // bytes above the lead range
      {"\x85\x40"
       "B",
       bad + "B"},  // an unassigned pair is one character
      {"\x86\x40"
       "C",
       bad + "C"},             // row 0x86 outside the line-drawing codes
      {"\x81 D", bad + " D"},  // a lead byte before a non-trail byte
      {"E\x88", "E" + bad},    // a lead byte at the end
  };
  for (const Case& c : cases) EXPECT_EQ(sjisToUtf8(c.sjis), c.utf8) << c.utf8;
}

TEST(Sjis, RefusesTextWithoutShiftJisForm) {
  struct Case {
    std::string utf8;
    const char* why;
  };
  const Case cases[] = {
      {utf8(u8"A😀"), "a character outside the code page"},
      {utf8(u8"é"), "a Latin letter with accent"},
      {"\xC3", "UTF-8 cut off in a sequence"},
      {"\xC0\x80", "an overlong form"},
      {"\xED\xA0\x80", "a surrogate"},
      {"\xFF", "a byte that never starts UTF-8"},
  };
  for (const Case& c : cases) {
    std::string sjis;
    EXPECT_FALSE(utf8ToSjis(c.utf8, sjis)) << c.why;
  }
}

TEST(Sjis, DecodesOneCharacterAtATime) {
  EXPECT_EQ(sjisCharToCodePoint("\x86\xB1"), U'┏');
  EXPECT_EQ(sjisCharToCodePoint("漢"), U'漢');
  EXPECT_EQ(sjisCharToCodePoint("\xB1"), U'ｱ');
  EXPECT_EQ(sjisCodePoint(0x41), U'A');
  EXPECT_EQ(sjisCodePoint(0x81), kReplacementCharacter);  // a lead byte alone
  EXPECT_EQ(sjisCodePoint(0x88, 0x20), kReplacementCharacter);
  EXPECT_EQ(sjisCharToCodePoint(""), kReplacementCharacter);
  EXPECT_EQ(sjisCharToCodePoint("ABC"), kReplacementCharacter);

  std::string sjis;
  EXPECT_TRUE(codePointToSjis(U'┛', sjis));
  EXPECT_EQ(sjis, "\x86\xBD");
  EXPECT_TRUE(codePointToSjis(U'ｱ', sjis));
  EXPECT_EQ(sjis, "\xB1");
  EXPECT_FALSE(codePointToSjis(0x1F600, sjis));
}

TEST(Sjis, CharacterLengthFollowsLeadAndTrailBytes) {
  const std::string text = "A漢\xB1\x81 ";
  EXPECT_EQ(sjisCharLength(text, 0), 1u);
  EXPECT_EQ(sjisCharLength(text, 1), 2u);
  EXPECT_EQ(sjisCharLength(text, 3), 1u);  // half-width katakana
  EXPECT_EQ(sjisCharLength(text, 4), 1u);  // lead byte before a blank
  EXPECT_EQ(sjisCharLength("\x81", 0), 1u);
}

TEST(Sjis, LeadBytesAreTheTwoRangesOfTheCodePage) {
  const std::pair<int, bool> cases[] = {
      {0x41, false},                // ASCII "A"
      {0x80, false},                // just below the first range
      {0x81, true},  {0x9F, true},  // the first range, both ends
      {0xA0, false},                // between the ranges
      {0xB1, false},                // half-width katakana "ｱ"
      {0xDF, false},                // the last half-width katakana
      {0xE0, true},  {0xFC, true},  // the second range, both ends
      {0xFD, false}, {0xFF, false},
  };
  for (const auto& [byte, lead] : cases) {
    EXPECT_EQ(isLeadByte(static_cast<unsigned char>(byte)), lead) << "byte " << byte;
  }
}

// The table made at build time is the code page as this machine's iconv converts it:
// every single byte and pair each way (the PC-98 line codes aside, which CP932 leaves
// undefined), and every code point of the Basic Multilingual Plane back.
TEST(Sjis, TheBuiltTableIsTheCodePageOfIconv) {
  iconv_t decoder = iconv_open("UTF-32LE", "CP932");
  iconv_t encoder = iconv_open("CP932", "UTF-32LE");
  ASSERT_NE(decoder, reinterpret_cast<iconv_t>(-1));
  ASSERT_NE(encoder, reinterpret_cast<iconv_t>(-1));
  auto convert = [](iconv_t descriptor, std::string input) {
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(descriptor, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0) {
      return std::string();
    }
    return std::string(buffer, out);
  };
  auto codePointOf = [](const std::string& utf32) -> char32_t {
    if (utf32.size() != 4) return kReplacementCharacter;
    char32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(utf32[i]);
    return value;
  };
  int differences = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t expected =
        isLeadByte(static_cast<std::uint8_t>(byte))
            ? kReplacementCharacter
            : codePointOf(convert(decoder, std::string(1, static_cast<char>(byte))));
    differences += sjisCodePoint(static_cast<std::uint8_t>(byte)) != expected;
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!isLeadByte(static_cast<std::uint8_t>(lead)) || lead == 0x86) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!isTrailByte(static_cast<std::uint8_t>(trail))) continue;
      const char32_t expected =
          codePointOf(convert(decoder, {static_cast<char>(lead), static_cast<char>(trail)}));
      differences += sjisCodePoint(static_cast<std::uint8_t>(lead),
                                   static_cast<std::uint8_t>(trail)) != expected;
    }
  }
  for (char32_t codePoint = 0; codePoint < 0x10000; ++codePoint) {
    if (codePoint == kReplacementCharacter || (codePoint >= U'\u2500' && codePoint <= U'\u257F')) {
      continue;
    }
    const std::string utf32{static_cast<char>(codePoint & 0xFF),
                            static_cast<char>((codePoint >> 8) & 0xFF), 0, 0};
    const std::string expected = convert(encoder, utf32);
    std::string sjis;
    const bool encoded = codePointToSjis(codePoint, sjis);
    differences += encoded != !expected.empty() || (encoded && sjis != expected);
  }
  EXPECT_EQ(differences, 0);
  iconv_close(decoder);
  iconv_close(encoder);
}

}  // namespace
}  // namespace mixdesk
