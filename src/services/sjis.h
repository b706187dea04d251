// Shift-JIS <-> UTF-8 for the screen, the keyboard and the tests: the console holds
// Shift-JIS bytes (code page 932 as glibc's iconv knows it, plus the six PC-98
// line-drawing codes that CP932 lacks); terminals, windows and test files speak UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mixdesk {

// What a byte or a pair that does not decode becomes.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// True when the byte is the first byte of a double-byte character (0x81..0x9F,
// 0xE0..0xFC).
inline bool isLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// True for the second byte of a double-byte character (0x40..0x7E, 0x80..0xFC).
inline bool isTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The length of the character starting at text[pos]: 2 for a lead byte followed by a
// trail byte, else 1 (a lone or broken lead byte counts as a character of its own).
inline std::size_t sjisCharLength(std::string_view text, std::size_t pos) {
  return pos + 1 < text.size() && isLeadByte(static_cast<unsigned char>(text[pos])) &&
                 isTrailByte(static_cast<unsigned char>(text[pos + 1]))
             ? 2
             : 1;
}

// The code point of one single-byte character, or U+FFFD.
char32_t sjisCodePoint(std::uint8_t byte);
// The code point of one double-byte character, or U+FFFD.
char32_t sjisCodePoint(std::uint8_t lead, std::uint8_t trail);
// The code point of one character of one or two bytes, or U+FFFD (also for an empty
// text or one longer than a character).
char32_t sjisCharToCodePoint(std::string_view character);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

// Decodes Shift-JIS bytes to UTF-8 (CP932, plus the PC-98 line-drawing codes); each
// byte or pair that does not decode becomes one U+FFFD and the rest decodes as usual.
std::string sjisToUtf8(std::string_view sjis);
// Encodes UTF-8 to Shift-JIS; false when some character has no Shift-JIS form or the
// UTF-8 is malformed (sjis then holds the characters before it).
bool utf8ToSjis(std::string_view utf8, std::string& sjis);
// The Shift-JIS bytes of one code point; false when it has none.
bool codePointToSjis(char32_t codePoint, std::string& sjis);

}  // namespace mixdesk
