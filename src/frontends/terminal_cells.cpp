#include "frontends/terminal_cells.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "services/number_form.h"
#include "services/sjis.h"
#include "services/text_width.h"

namespace mixdesk {

namespace {

// What a byte or a pair that does not decode shows as: one column each, narrow in
// every terminal, so the rest of the row keeps its place.
constexpr const char* kUndecodable = "?";

// A UTF-8 literal as the bytes the terminal gets.
const char* utf8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

// The horizontal line that continues a one-column box-drawing glyph into the second
// column of its double-byte cell: its right arm, light or heavy.
Glyph rightArmFill(char32_t codePoint) {
  switch (codePoint) {
    case U'─':
    case U'┌':
    case U'└':
    case U'├':
    case U'┬':
    case U'┴':
    case U'┼':
    case U'┠':
    case U'┰':
    case U'┸':
    case U'╂':
      return utf8(u8"─");
    case U'━':
    case U'┏':
    case U'┗':
    case U'┣':
    case U'┳':
    case U'┻':
    case U'╋':
    case U'┯':
    case U'┷':
    case U'┿':
    case U'┝':
      return utf8(u8"━");
    default:
      return " ";
  }
}

Glyph utf8Of(char32_t codePoint) {
  std::string text;  // short enough to stay in the string itself
  appendUtf8(text, codePoint);
  return text;
}

// The two terminal columns of a double-byte character.
void putDouble(TerminalCell& first, TerminalCell& second, char32_t codePoint, bool ambiguousWide) {
  second.colour = first.colour;
  if (codePoint == kReplacementCharacter) {
    first.glyph = second.glyph = kUndecodable;
    return;
  }
  const bool drawnWide = codePointColumns(codePoint, ambiguousWide ? AmbiguousWidth::Wide
                                                                   : AmbiguousWidth::Narrow) == 2;
  first.glyph = utf8Of(codePoint);
  first.wide = drawnWide;
  second.glyph = drawnWide ? "" : (ambiguousWide ? " " : rightArmFill(codePoint));
}

// The glyph of a single-byte character: ASCII and half-width katakana as they are.
Glyph singleGlyph(std::uint8_t byte) {
  if (byte >= 0x20 && byte <= 0x7E)
    return std::string_view(reinterpret_cast<const char*>(&byte), 1);
  const char32_t codePoint = sjisCodePoint(byte);
  if (codePoint == kReplacementCharacter || codePoint < 0x20 || codePoint == 0x7F) {
    return kUndecodable;
  }
  return utf8Of(codePoint);
}

// Text in colour 0 (black on black) shows nothing; it keeps its columns.
void hideInvisible(TerminalRow& out) {
  for (TerminalCell& cell : out) {
    if ((cell.colour & 7) != 0) continue;
    cell.glyph = " ";
    cell.wide = false;
  }
}

void renderText(const ScreenModel& model, int row, TerminalRow& out, bool ambiguousWide) {
  for (int column = 1; column <= kTextColumns; ++column) {
    const TextCell& cell = model.cell(row, column);
    TerminalCell& target = out[column - 1];
    target.colour = cell.colour;
    const bool pairFollows = column < kTextColumns && model.cell(row, column + 1).secondHalf;
    if (cell.secondHalf) {
      target.glyph = kUndecodable;  // a trail byte whose lead is gone
    } else if (pairFollows) {
      const char32_t codePoint = sjisCodePoint(cell.byte, model.cell(row, column + 1).byte);
      putDouble(target, out[column], codePoint, ambiguousWide);
      ++column;
    } else {
      target.glyph = singleGlyph(cell.byte);
    }
  }
}

void renderGraphics(const ScreenModel& model, int row, TerminalRow& out, bool ambiguousWide) {
  if ((model.litRows() >> (row - 1) & 1u) == 0) return;  // a black band: no line crosses it
  for (int column = 1; column <= kTextColumns; ++column) {
    const TextCell& cell = model.cell(row, column);
    if (!cell.isBlank()) continue;
    const LineArms arms = lineArmsAt(model, row - 1, column - 1);
    const Glyph glyph = lineGlyph(arms, ambiguousWide);
    if (glyph.empty()) continue;
    out[column - 1] = TerminalCell{glyph, arms.colour, false};
  }
}

// True when pixel (x, y) is lit and on the plane.
bool lit(const ScreenModel& model, int x, int y) {
  return x >= 0 && y >= 0 && x < kGraphicsWidth && y < kGraphicsHeight && model.pixel(x, y) != 0;
}

// A lit pixel at (x, y) that touches a lit pixel across a side, stepping (dx, dy);
// the colour of the first such pixel, or 0.
std::uint8_t crossingHorizontally(const ScreenModel& model, int x, int top, int dx) {
  for (int y = top; y < top + kCellHeight; ++y) {
    if (!lit(model, x, y)) continue;
    for (int dy = -1; dy <= 1; ++dy) {
      if (lit(model, x + dx, y + dy)) return model.pixel(x, y);
    }
  }
  return 0;
}

std::uint8_t crossingVertically(const ScreenModel& model, int left, int y, int dy) {
  for (int x = left; x < left + kCellWidth; ++x) {
    if (!lit(model, x, y)) continue;
    for (int dx = -1; dx <= 1; ++dx) {
      if (lit(model, x + dx, y + dy)) return model.pixel(x, y);
    }
  }
  return 0;
}

// True when none of the cell's pixels is lit, as for most of the screen: no line can
// cross its sides then.
bool isDarkCell(const ScreenModel& model, int left, int top) {
  static_assert(kCellWidth == sizeof(std::uint64_t));
  for (int y = top; y < top + kCellHeight; ++y) {
    std::uint64_t pixels;
    std::memcpy(&pixels, model.pixelRow(y) + left, sizeof pixels);
    if (pixels != 0) return false;
  }
  return true;
}

}  // namespace

LineArms lineArmsAt(const ScreenModel& model, int row, int column) {
  const int left = column * kCellWidth;
  const int top = row * kCellHeight;
  if (isDarkCell(model, left, top)) return {};
  const std::uint8_t colours[] = {
      crossingHorizontally(model, left, top, -1),
      crossingHorizontally(model, left + kCellWidth - 1, top, 1),
      crossingVertically(model, left, top, -1),
      crossingVertically(model, left, top + kCellHeight - 1, 1),
  };
  LineArms arms{colours[0] != 0, colours[1] != 0, colours[2] != 0, colours[3] != 0, 0};
  for (std::uint8_t colour : colours) arms.colour = std::max(arms.colour, colour);
  return arms;
}

Glyph lineGlyph(const LineArms& arms, bool ambiguousWide) {
  // Indexed by left + 2 * right + 4 * up + 8 * down.
  static constexpr const char8_t* kGlyphs[16] = {
      u8"",  u8"╴", u8"╶", u8"─", u8"╵", u8"┘", u8"└", u8"┴",
      u8"╷", u8"┐", u8"┌", u8"┬", u8"│", u8"┤", u8"├", u8"┼",
  };
  // The same with only narrow characters: ASCII for full lines and joints, the half
  // lines (narrow everywhere) for line ends.
  static constexpr const char8_t* kNarrowGlyphs[16] = {
      u8"",  u8"╴", u8"╶", u8"-", u8"╵", u8"+", u8"+", u8"+",
      u8"╷", u8"+", u8"+", u8"+", u8"|", u8"+", u8"+", u8"+",
  };
  const int index =
      (arms.left ? 1 : 0) + (arms.right ? 2 : 0) + (arms.up ? 4 : 0) + (arms.down ? 8 : 0);
  return utf8(ambiguousWide ? kNarrowGlyphs[index] : kGlyphs[index]);
}

void renderRow(const ScreenModel& model, int row, const RenderOptions& options, TerminalRow& out) {
  out.fill(TerminalCell{});
  renderText(model, row, out, options.ambiguousWide);
  hideInvisible(out);
  if (options.graphics) renderGraphics(model, row, out, options.ambiguousWide);
}

std::vector<TerminalRow> renderCells(const ScreenModel& model, const RenderOptions& options) {
  std::vector<TerminalRow> rows(kTextRows);
  for (int row = 1; row <= kTextRows; ++row) renderRow(model, row, options, rows[row - 1]);
  return rows;
}

std::string rowGlyphs(const TerminalRow& row) {
  std::string text;
  for (const TerminalCell& cell : row) text += cell.glyph;
  return text;
}

}  // namespace mixdesk
