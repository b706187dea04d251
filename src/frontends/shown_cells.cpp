/*
 * Renders the rows a change can reach, or all of them for a whole redraw, compares them with the
 * kept copy and lists the cells to draw.
 */
#include "frontends/shown_cells.h"

namespace mixdesk {

namespace {

constexpr std::uint32_t kAllRows = (1u << kTextRows) - 1;

}  // namespace

std::uint32_t rowsToRender(const ScreenModel& model) {
  const std::uint32_t graphics = model.graphicsChangedRows();
  // Bit 9 of graphics alone gives bits 8 to 10; the mask drops a bit shifted past the last row.
  return (model.changedRows() | graphics | graphics << 1 | graphics >> 1) & kAllRows;
}

std::vector<CellChange> ShownCells::update(ScreenModel& model) {
  const bool whole = whole_;
  renderedRows_ = whole ? kAllRows : rowsToRender(model);
  std::vector<CellChange> changes;
  if (whole) changes.reserve(kTextRows * kTextColumns);
  TerminalRow next;
  for (int row = 0; row < kTextRows; ++row) {
    if ((renderedRows_ & (1u << row)) == 0) continue;
    renderRow(model, row + 1, options_, next);
    TerminalRow& shown = rows_[row];
    for (int column = 0; column < kTextColumns; ++column) {
      // A right half is drawn with its glyph, which is changed with it.
      if (next[column].glyph.empty()) continue;
      if (!whole && next[column] == shown[column]) continue;
      // Points into the kept row, which holds the new cell only after the copy below.
      changes.push_back({row, column, &shown[column]});
    }
    shown = next;
  }
  model.markSeen();
  whole_ = false;
  return changes;
}

}  // namespace mixdesk
