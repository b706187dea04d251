/*
 * Finds double-byte glyphs by binary search in the generated table, which must stay sorted by
 * code.
 */
#include "frontends/glyphs.h"

#include <algorithm>

namespace mixdesk {

const WideGlyph* findDoubleByteGlyph(std::uint16_t code) {
  const DoubleByteGlyph* end = kDoubleByteGlyphs + kDoubleByteGlyphCount;
  const DoubleByteGlyph* found = std::lower_bound(
      kDoubleByteGlyphs, end, code,
      [](const DoubleByteGlyph& glyph, std::uint16_t wanted) { return glyph.code < wanted; });
  // The search stops at the first code not below the wanted one, which may be another code or the
  // end.
  if (found == end || found->code != code) return nullptr;
  return &found->rows;
}

const WideGlyph& doubleByteGlyph(std::uint16_t code) {
  const WideGlyph* glyph = findDoubleByteGlyph(code);
  return glyph != nullptr ? *glyph : kMissingGlyph;
}

}  // namespace mixdesk
