#include "services/sjis.h"

#include <iconv.h>

#include <array>
#include <vector>

#include "services/utf8_decoder.h"

namespace mixdesk {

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

// Converts one code point with an open iconv descriptor from or to UTF-32LE.
std::string convertWith(iconv_t descriptor, const std::string& input) {
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  std::string in = input;
  char buffer[16];
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  if (iconv(descriptor, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
      inLeft != 0) {
    return {};
  }
  return std::string(buffer, outPtr);
}

char32_t fromUtf32(const std::string& bytes) {
  if (bytes.size() != 4) return kReplacementCharacter;
  char32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
  return value;
}

std::string toUtf32(char32_t codePoint) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((codePoint >> (8 * i)) & 0xFF);
  return bytes;
}

// The code points of the code page, looked up through iconv a lead byte's row at a
// time when a character of that row is first decoded: a screen uses few rows, and
// start-up does not wait for all of them.
class DecodeTable {
 public:
  DecodeTable() : descriptor_(iconv_open("UTF-32LE", "CP932")) {
    for (int byte = 0; byte < 256; ++byte) {
      single_[byte] = isLeadByte(byte) ? kReplacementCharacter
                                       : decode(std::string(1, static_cast<char>(byte)));
    }
  }
  ~DecodeTable() {
    if (usable()) iconv_close(descriptor_);
  }
  DecodeTable(const DecodeTable&) = delete;
  DecodeTable& operator=(const DecodeTable&) = delete;

  char32_t single(std::uint8_t byte) const { return single_[byte]; }
  char32_t pair(std::uint8_t lead, std::uint8_t trail) {
    std::vector<char32_t>& row = rows_[lead];
    if (row.empty()) fillRow(lead, row);
    return row[trail];
  }

 private:
  bool usable() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  void fillRow(std::uint8_t lead, std::vector<char32_t>& row) {
    row.assign(256, kReplacementCharacter);
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (isTrailByte(trail))
        row[trail] = decode({static_cast<char>(lead), static_cast<char>(trail)});
    }
    for (const BoxCode& box : kBoxCodes) {
      if ((box.code >> 8) == lead) row[box.code & 0xFF] = box.codePoint;
    }
  }

  char32_t decode(const std::string& bytes) const {
    if (!usable()) return kReplacementCharacter;
    std::string utf32 = convertWith(descriptor_, bytes);
    return utf32.empty() ? kReplacementCharacter : fromUtf32(utf32);
  }

  iconv_t descriptor_;
  std::array<char32_t, 256> single_{};
  std::array<std::vector<char32_t>, 256> rows_;
};

DecodeTable& decodeTable() {
  static DecodeTable table;
  return table;
}

// An iconv descriptor from UTF-32LE to CP932, opened on first use.
iconv_t encoder() {
  static const iconv_t descriptor = iconv_open("CP932", "UTF-32LE");
  return descriptor;
}

}  // namespace

char32_t sjisCodePoint(std::uint8_t byte) {
  return decodeTable().single(byte);
}

char32_t sjisCodePoint(std::uint8_t lead, std::uint8_t trail) {
  if (!isLeadByte(lead) || !isTrailByte(trail)) return kReplacementCharacter;
  return decodeTable().pair(lead, trail);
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
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    codePoint = kReplacementCharacter;
  }
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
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
    pos += length;
  }
  return out;
}

bool codePointToSjis(char32_t codePoint, std::string& sjis) {
  for (const BoxCode& box : kBoxCodes) {
    if (box.codePoint == codePoint) {
      sjis = {static_cast<char>(box.code >> 8), static_cast<char>(box.code & 0xFF)};
      return true;
    }
  }
  if (codePoint == kReplacementCharacter || encoder() == reinterpret_cast<iconv_t>(-1)) {
    return false;
  }
  sjis = convertWith(encoder(), toUtf32(codePoint));
  return !sjis.empty();
}

bool utf8ToSjis(std::string_view utf8, std::string& sjis) {
  sjis.clear();
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Char decoded = decodeUtf8(utf8.substr(pos));
    std::string character;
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
