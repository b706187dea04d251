// Build tool: reads GNU Unifont's hex font (unifont_jp.hex) and writes the C++ glyph
// table of every character the console can show (frontends/glyphs.h): the single-byte
// codes, every double-byte Shift-JIS code that decodes in CP932, and the PC-98
// line-drawing codes. Usage: glyph_table_gen <unifont_jp.hex> <output.cpp>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Rows = std::array<std::uint16_t, 16>;

struct FontGlyph {
  bool wide = false;
  Rows rows{};  // narrow glyphs in the low 8 bits
};

using Font = std::map<char32_t, FontGlyph>;

// The PC-98 line-drawing codes, which CP932 does not define.
const std::array<std::pair<std::uint16_t, char32_t>, 6> kLineDrawing{{
    {0x86A3, U'\u2501'},  // ━
    {0x86A5, U'\u2503'},  // ┃
    {0x86B1, U'\u250F'},  // ┏
    {0x86B5, U'\u2513'},  // ┓
    {0x86B9, U'\u2517'},  // ┗
    {0x86BD, U'\u251B'},  // ┛
}};

std::optional<FontGlyph> parseGlyph(const std::string& hex) {
  if (hex.size() != 32 && hex.size() != 64) return std::nullopt;
  FontGlyph glyph;
  glyph.wide = hex.size() == 64;
  std::size_t digits = glyph.wide ? 4 : 2;
  for (std::size_t row = 0; row < 16; ++row) {
    glyph.rows[row] =
        static_cast<std::uint16_t>(std::stoul(hex.substr(row * digits, digits), nullptr, 16));
  }
  return glyph;
}

Font readFont(const char* path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  Font font;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    char32_t codePoint = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    if (auto glyph = parseGlyph(line.substr(colon + 1))) font[codePoint] = *glyph;
  }
  return font;
}

// Decodes one CP932 character to a single code point, if it is one.
class Cp932Decoder {
 public:
  Cp932Decoder() : cd_(iconv_open("UTF-32LE", "CP932")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 in iconv");
  }
  ~Cp932Decoder() { iconv_close(cd_); }

  std::optional<char32_t> decode(const std::string& bytes) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string in = bytes;
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    std::array<char, 16> out{};
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    if (inLeft != 0 || out.size() - outLeft != 4) return std::nullopt;
    char32_t codePoint = 0;
    for (int i = 3; i >= 0; --i) codePoint = codePoint << 8 | static_cast<unsigned char>(out[i]);
    return codePoint;
  }

 private:
  iconv_t cd_;
};

bool isLineLike(char32_t codePoint) {
  return (codePoint >= 0x2500 && codePoint <= 0x259F) ||
         (codePoint >= 0x2010 && codePoint <= 0x2015);
}

// A narrow glyph shown in a double-byte cell: centred, and for lines and dashes the
// outer pixels carried on to both edges so that neighbouring characters join up.
Rows widen(const FontGlyph& glyph, char32_t codePoint) {
  if (glyph.wide) return glyph.rows;
  Rows rows{};
  bool extend = isLineLike(codePoint);
  for (std::size_t row = 0; row < 16; ++row) {
    std::uint16_t narrow = glyph.rows[row] & 0xFF;
    std::uint16_t wide = static_cast<std::uint16_t>(narrow << 4);
    if (extend && (narrow & 0x80) != 0) wide |= 0xF000;
    if (extend && (narrow & 0x01) != 0) wide |= 0x000F;
    rows[row] = wide;
  }
  return rows;
}

bool isLeadByte(int byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
bool isTrailByte(int byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}
bool isPrivateUse(char32_t codePoint) {
  return codePoint >= 0xE000 && codePoint <= 0xF8FF;
}

std::string hexRows(const Rows& rows, int digits) {
  std::ostringstream out;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, rows[row]);
    out << (row == 0 ? "" : ",") << buffer;
  }
  return out.str();
}

void writeSingleByte(std::ostream& out, const Font& font, Cp932Decoder& decoder) {
  out << "const std::array<NarrowGlyph, 256> kSingleByteGlyphs{{\n";
  for (int byte = 0; byte < 256; ++byte) {
    Rows rows{};
    bool shown = (byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF);
    if (auto codePoint =
            shown ? decoder.decode(std::string(1, static_cast<char>(byte))) : std::nullopt) {
      auto found = font.find(*codePoint);
      if (found != font.end() && !found->second.wide) rows = found->second.rows;
    }
    out << "    {{" << hexRows(rows, 2) << "}},\n";
  }
  out << "}};\n\n";
}

std::map<std::uint16_t, Rows> doubleByteGlyphs(const Font& font, Cp932Decoder& decoder) {
  std::map<std::uint16_t, Rows> glyphs;
  auto add = [&](std::uint16_t code, char32_t codePoint) {
    auto found = font.find(codePoint);
    if (found != font.end()) glyphs[code] = widen(found->second, codePoint);
  };
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!isLeadByte(lead)) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!isTrailByte(trail)) continue;
      std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      auto codePoint = decoder.decode(bytes);
      if (codePoint && !isPrivateUse(*codePoint))
        add(static_cast<std::uint16_t>(lead << 8 | trail), *codePoint);
    }
  }
  for (const auto& [code, codePoint] : kLineDrawing) add(code, codePoint);
  return glyphs;
}

void writeTable(std::ostream& out, const Font& font) {
  Cp932Decoder decoder;
  out << "// Generated at build time from unifont_jp.hex by glyph_table_gen. Do not edit.\n"
         "#include \"frontends/glyphs.h\"\n\nnamespace mixdesk {\n\n";
  writeSingleByte(out, font, decoder);
  auto glyphs = doubleByteGlyphs(font, decoder);
  out << "const DoubleByteGlyph kDoubleByteGlyphs[]{\n";
  for (const auto& [code, rows] : glyphs)
    out << "    {0x" << std::hex << code << ", {{" << hexRows(rows, 4) << "}}},\n";
  out << "};\n\nconst std::size_t kDoubleByteGlyphCount = " << std::dec << glyphs.size() << ";\n\n";
  auto missing = font.find(U'\uFFFD');
  Rows missingRows = missing != font.end() ? widen(missing->second, U'\uFFFD') : Rows{};
  out << "const WideGlyph kMissingGlyph{{" << hexRows(missingRows, 4)
      << "}};\n\n}  // namespace mixdesk\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: glyph_table_gen <unifont_jp.hex> <output.cpp>\n";
    return 2;
  }
  try {
    Font font = readFont(argv[1]);
    std::ofstream out(argv[2]);
    writeTable(out, font);
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "glyph_table_gen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
