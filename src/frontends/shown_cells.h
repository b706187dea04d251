// The cells the terminal last showed, brought up to date by rendering only the rows
// the screen model marks as changed: text rows whose text changed, and the rows over
// changed graphics with the rows next to them (a line crossing a cell's side is seen
// from both cells). Of those rows, only the cells that differ are handed out to draw.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/terminal_cells.h"
#include "services/screen_model.h"

namespace mixdesk {

// A cell to draw: 0-based row and column, and what it shows now.
struct CellChange {
  int row;
  int column;
  const TerminalCell* cell;  // in ShownCells::rows(), valid until the next update
};

class ShownCells {
 public:
  explicit ShownCells(const RenderOptions& options) : options_(options) {}

  // The cells that differ from those last shown (every cell but the right halves of
  // wide glyphs at the first update or after invalidate), left to right and top to
  // bottom; marks the model's changes seen.
  std::vector<CellChange> update(ScreenModel& model);
  // The next update hands out every cell.
  void invalidate() { whole_ = true; }
  // What the terminal shows after the last update.
  const std::vector<TerminalRow>& rows() const { return rows_; }
  // The rows the last update rendered (bit r for 0-based row r).
  std::uint32_t renderedRows() const { return renderedRows_; }

 private:
  RenderOptions options_;
  bool whole_ = true;
  std::vector<TerminalRow> rows_ = std::vector<TerminalRow>(kTextRows);
  std::uint32_t renderedRows_ = 0;
};

// The rows to render again for the model's marked changes (bit r - 1 for row r).
std::uint32_t rowsToRender(const ScreenModel& model);

}  // namespace mixdesk
