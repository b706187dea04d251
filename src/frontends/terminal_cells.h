// What the terminal shows in each of its 80x25 columns for a screen model: the
// Shift-JIS text decoded per cell, so that every character keeps its exact columns,
// and the graphics plane behind blank cells drawn as box-drawing characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "services/screen_model.h"
#include "services/text_width.h"

namespace mixdesk {

// One terminal column. A glyph that the terminal draws two columns wide sits in the
// first column with `wide` set, and the second column holds the empty glyph.
struct TerminalCell {
  std::string glyph = " ";  // UTF-8, one character (empty for the right half)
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
std::string lineGlyph(const LineArms& arms, bool ambiguousWide);

}  // namespace mixdesk
