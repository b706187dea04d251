// The console's character glyphs, built into the program from GNU Unifont (Japanese)
// when it is compiled: 8x16 for every single-byte code, 16x16 for every double-byte
// Shift-JIS code, including the PC-98 line-drawing codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace mixdesk {

constexpr int kGlyphHeight = 16;

// Rows top to bottom; in a row the leftmost pixel is the highest bit.
using NarrowGlyph = std::array<std::uint8_t, kGlyphHeight>;
using WideGlyph = std::array<std::uint16_t, kGlyphHeight>;

struct DoubleByteGlyph {
  std::uint16_t code;  // lead byte * 256 + trail byte
  WideGlyph rows;
};

// The generated table (glyph_table.cpp in the build directory): the glyphs of the
// 256 single-byte codes (blank for codes that show nothing), the double-byte glyphs
// sorted by code, and the glyph shown for a double-byte code without one.
extern const std::array<NarrowGlyph, 256> kSingleByteGlyphs;
extern const DoubleByteGlyph kDoubleByteGlyphs[];
extern const std::size_t kDoubleByteGlyphCount;
extern const WideGlyph kMissingGlyph;

inline const NarrowGlyph& singleByteGlyph(std::uint8_t byte) {
  return kSingleByteGlyphs[byte];
}

// The glyph of a double-byte code, or nullptr when the code has none.
const WideGlyph* findDoubleByteGlyph(std::uint16_t code);

// The glyph of a double-byte code, kMissingGlyph when it has none.
const WideGlyph& doubleByteGlyph(std::uint16_t code);

}  // namespace mixdesk
