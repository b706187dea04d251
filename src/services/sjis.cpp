/*
 * Converts between Shift-JIS and UTF-8 with a code point as the step between. Decoding cuts the
 * bytes into characters, finds each one's code point and appends its UTF-8 form; encoding reads
 * code points with decodeUtf8 and looks up their bytes. Pairs and code points are tried against
 * the line-drawing codes before the sorted tables. Bad input decodes to U+FFFD but makes encoding
 * fail.
 */
#include "services/sjis.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "services/utf8_decoder.h"

namespace mixdesk {

extern const std::uint32_t kCp932Decodes[][2];
extern const std::size_t kCp932DecodeCount;
extern const std::uint32_t kCp932Encodes[][2];
extern const std::size_t kCp932EncodeCount;

namespace {

// The PC-98 line-drawing codes the screens use, which CP932 leaves undefined.
struct BoxCode {
  std::uint16_t code;
  char32_t codePoint;
};
constexpr std::array<BoxCode, 6> kBoxCodes{{
    {0x86A3, U'━'},
    {0x86A5, U'┃'},
    {0x86B1, U'┏'},
    {0x86B5, U'┓'},
    {0x86B9, U'┗'},
    {0x86BD, U'┛'},
}};

// The code page each way, as this machine's iconv converts it, sorted: {code, code point}
// (a code of two bytes as lead * 256 + trail) and {code point, code} (two bytes marked
// 0x10000). Generated at build time by tools/cp932_table_gen.cpp.
using CodePair = std::uint32_t[2];

// Binary search on the first column, so the pairs must ascend by it. A missing key returns 0,
// which is also the value of a NUL character: callers go by `found`.
std::uint32_t lookUp(const CodePair* pairs, std::size_t count, std::uint32_t key, bool& found) {
  const CodePair* end = pairs + count;
  const CodePair* at = std::lower_bound(
      pairs, end, key, [](const CodePair& pair, std::uint32_t value) { return pair[0] < value; });
  found = at != end && (*at)[0] == key;
  return found ? (*at)[1] : 0;
}

char32_t decoded(std::uint32_t code) {
  bool found = false;
  const std::uint32_t codePoint = lookUp(kCp932Decodes, kCp932DecodeCount, code, found);
  return found ? static_cast<char32_t>(codePoint) : kReplacementCharacter;
}

}  // namespace

char32_t sjisCodePoint(std::uint8_t byte) {
  return isLeadByte(byte) ? kReplacementCharacter : decoded(byte);
}

char32_t sjisCodePoint(std::uint8_t lead, std::uint8_t trail) {
  // Bytes 86 B1 pass and give 0x86B1, ┏; 88 20 stops here, as 0x20 is no trail byte.
  if (!isLeadByte(lead) || !isTrailByte(trail)) return kReplacementCharacter;
  const std::uint32_t code = lead * 256u + trail;
  for (const BoxCode& box : kBoxCodes) {
    if (box.code == code) return box.codePoint;
  }
  return decoded(code);
}

char32_t sjisCharToCodePoint(std::string_view character) {
  if (character.size() == 1) return sjisCodePoint(static_cast<std::uint8_t>(character[0]));
  if (character.size() == 2) {
    return sjisCodePoint(static_cast<std::uint8_t>(character[0]),
                         static_cast<std::uint8_t>(character[1]));
  }
  return kReplacementCharacter;
}

void appendUtf8(std::string& out, char32_t codePoint) {
  // Surrogates and values past U+10FFFF have no valid UTF-8 form.
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    codePoint = kReplacementCharacter;
  }
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // U+4E38 gives E4 (top four bits), B8 and B8 (six bits each).
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string sjisToUtf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 2);
  for (std::size_t pos = 0; pos < sjis.size();) {
    const std::size_t length = sjisCharLength(sjis, pos);
    appendUtf8(out, sjisCharToCodePoint(sjis.substr(pos, length)));
    // The length is at least 1, so the loop ends. After a broken lead byte the next byte is read
    // afresh.
    pos += length;
  }
  return out;
}

bool codePointToSjis(char32_t codePoint, std::string& sjis) {
  // Searched first so that a line-drawing character goes back to the code it decodes from: ┏ gives
  // 86 B1.
  for (const BoxCode& box : kBoxCodes) {
    if (box.codePoint == codePoint) {
      sjis = {static_cast<char>(box.code >> 8), static_cast<char>(box.code & 0xFF)};
      return true;
    }
  }
  // U+FFFD stands for bytes that did not decode, so it is refused without a lookup.
  if (codePoint == kReplacementCharacter) return false;
  bool found = false;
  const std::uint32_t code =
      lookUp(kCp932Encodes, kCp932EncodeCount, static_cast<std::uint32_t>(codePoint), found);
  if (!found) return false;
  // The mark tells a pair from a single byte, and the masks drop it: 0x1889F gives 88 9F.
  if ((code & 0x10000) != 0) {
    sjis = {static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
  } else {
    sjis = std::string(1, static_cast<char>(code & 0xFF));
  }
  return true;
}

bool utf8ToSjis(std::string_view utf8, std::string& sjis) {
  sjis.clear();
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Char decoded = decodeUtf8(utf8.substr(pos));
    std::string character;
    // Incomplete fails too: no more bytes will come, and its length of 0 would never move `pos`
    // on.
    if (decoded.status != Utf8Char::Status::Complete ||
        !codePointToSjis(decoded.codePoint, character)) {
      return false;
    }
    sjis += character;
    pos += decoded.length;
  }
  return true;
}

}  // namespace mixdesk
