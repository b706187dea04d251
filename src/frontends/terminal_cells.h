// What the terminal shows in each of its 80x25 columns for a screen model: the
// Shift-JIS text decoded per cell, so that every character keeps its exact columns,
// and the graphics plane behind blank cells drawn as box-drawing characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/screen_model.h"
#include "services/text_width.h"

namespace mixdesk {

// One character's UTF-8 bytes (at most four), held in place: every frame copies and
// compares a screen's worth of cells, and none of them needs the heap.
class Glyph {
 public:
  constexpr Glyph() = default;
  // Bytes past the fourth are left out (no character takes more).
  constexpr Glyph(std::string_view utf8) {  // NOLINT: a glyph is written as its text
    for (char byte : utf8.substr(0, sizeof bytes_)) bytes_[size_++] = byte;
  }
  constexpr Glyph(const char* utf8) : Glyph(std::string_view(utf8)) {}  // NOLINT
  Glyph(const std::string& utf8) : Glyph(std::string_view(utf8)) {}     // NOLINT
  constexpr std::string_view view() const { return {bytes_, size_}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  constexpr bool empty() const { return size_ == 0; }
  bool operator==(const Glyph&) const = default;

 private:
  char bytes_[4] = {};  // the bytes past size_ stay 0, so that equal glyphs compare equal
  std::uint8_t size_ = 0;
};

// One terminal column. A glyph that the terminal draws two columns wide sits in the
// first column with `wide` set, and the second column holds the empty glyph.
struct TerminalCell {
  Glyph glyph = " ";        // one character (empty for the right half)
  std::uint8_t colour = 7;  // colour code 0..31 of the text, or the lines' colour
  bool wide = false;
  bool operator==(const TerminalCell&) const = default;
};

using TerminalRow = std::array<TerminalCell, kTextColumns>;

struct RenderOptions {
  // The terminal draws characters of ambiguous East Asian width (box drawing, Greek,
  // circles) two columns wide (services/text_width counts the columns).
  bool ambiguousWide = false;
  // The graphics plane shows through blank cells (off for the text kept after the end).
  bool graphics = true;
};

// The 25 rows of terminal columns for the model.
std::vector<TerminalRow> renderCells(const ScreenModel& model, const RenderOptions& options);
// One of them: text row `row` (1..25). Its cells hang on the model's text row and on
// the graphics under it and the pixel rows next to it (the lines crossing its sides).
void renderRow(const ScreenModel& model, int row, const RenderOptions& options, TerminalRow& out);

// A row as the UTF-8 text the terminal shows (the empty right halves left out).
std::string rowGlyphs(const TerminalRow& row);

// Which sides of a text cell lines of the graphics plane cross (their arms).
struct LineArms {
  bool left = false;
  bool right = false;
  bool up = false;
  bool down = false;
  std::uint8_t colour = 0;  // the colour of the lines, 0 when there are none
};

// The arms of the cell at 0-based text row and column: a line crosses a side when a
// lit pixel on it touches a lit pixel of the neighbouring cell (diagonals count, so
// the one pixel a line erased at a junction does not part what still meets).
LineArms lineArmsAt(const ScreenModel& model, int row, int column);

// The box-drawing character for a set of arms ("" when none); with ambiguousWide
// only characters that every terminal draws one column wide.
Glyph lineGlyph(const LineArms& arms, bool ambiguousWide);

}  // namespace mixdesk
