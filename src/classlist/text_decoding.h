// The text of a class list file in UTF-8, whatever the spreadsheet saved it as: UTF-8
// (with or without a byte order mark) or Shift-JIS (code page 932), told apart by
// whether the bytes are valid UTF-8, unless the user names the encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mixdesk {

enum class Encoding { Utf8, Cp932 };

struct DecodedText {
  std::string utf8;  // the text, without a byte order mark
  Encoding encoding = Encoding::Utf8;
  bool byteOrderMark = false;  // the UTF-8 file began with EF BB BF
  bool utf16 = false;          // the file is UTF-16 (a byte order mark FF FE or FE FF)
  std::vector<int> badLines;   // lines holding bytes that do not decode (U+FFFD in utf8)
};

// Decodes the file's bytes; with no encoding given, valid UTF-8 is UTF-8, else CP932.
DecodedText decodeText(std::string_view bytes, std::optional<Encoding> encoding);

// True when the bytes are UTF-8 with no overlong form, surrogate or value above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The code points of valid UTF-8 (an invalid sequence gives one U+FFFD per byte).
std::u32string codePointsOf(std::string_view utf8);
std::string utf8Of(std::u32string_view codePoints);

// The name of an encoding as messages give it: "UTF-8" or "CP932".
const char* encodingName(Encoding encoding);

}  // namespace mixdesk
