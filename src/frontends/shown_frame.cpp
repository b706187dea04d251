#include "frontends/shown_frame.h"

#include <optional>

namespace mixdesk {

namespace {

constexpr std::uint32_t kAllRows = (1u << kTextRows) - 1;
// Up to this many cells between two blinking ones are redrawn with them.
constexpr int kBlankRunJoined = 2;

// The rows the composition covers: the cursor's, and the next one when the cursor
// waits to wrap there.
std::uint32_t compositionRows(const ScreenModel& model, std::string_view composition) {
  if (composition.empty()) return 0;
  int row = model.cursorRow();
  if (model.wrapPending() && row < kTextRows) ++row;
  if (row < 1 || row > kTextRows) return 0;
  return 1u << (row - 1);
}

// Joins the run to a run of the row above that covers the same columns and ends where
// it begins, else adds it.
void addRun(std::vector<FrameRect>& rects, FrameRect run) {
  for (auto it = rects.rbegin(); it != rects.rend() && it->y + it->height >= run.y; ++it) {
    if (it->x == run.x && it->width == run.width && it->y + it->height == run.y) {
      it->height += run.height;
      return;
    }
  }
  rects.push_back(run);
}

}  // namespace

ShownFrame::ShownFrame() : frame_(kGraphicsWidth * kGraphicsHeight, 0) {}

void ShownFrame::markRows(std::uint32_t rows) {
  for (int row = 1; row <= kTextRows; ++row) {
    if ((rows & (1u << (row - 1))) != 0) marked_[row - 1].fill(true);
  }
}

std::vector<FrameRect> ShownFrame::update(ScreenModel& model, bool blinkShown,
                                          std::string_view composition) {
  for (auto& row : marked_) row.fill(false);
  bool cursorShown = blinkShown && cursorShows(model);
  int cursorRow = model.cursorRow(), cursorColumn = model.cursorColumn();
  std::uint32_t inputRows = compositionRows(model, composition);

  if (whole_) {
    markRows(kAllRows);
  } else {
    markRows(model.changedRows() | model.graphicsChangedRows());
    if (blinkShown != blinkShown_) {
      for (int row = 1; row <= kTextRows; ++row) {
        int lastBlinking = -kTextColumns;
        for (int column = 1; column <= kTextColumns; ++column) {
          if (!isBlinkingCell(model, row, column)) continue;
          // The blanks between words of one blinking text go with it, as one run.
          int from = column - lastBlinking <= kBlankRunJoined + 1 ? lastBlinking + 1 : column;
          for (int c = from; c <= column; ++c) markCell(row, c);
          lastBlinking = column;
        }
      }
    }
    bool cursorMoved = cursorRow != cursorRow_ || cursorColumn != cursorColumn_;
    if (cursorShown != cursorShown_ || (cursorShown && cursorMoved)) {
      if (cursorShown_) markCell(cursorRow_, cursorColumn_);
      if (cursorShown) markCell(cursorRow, cursorColumn);
    }
    // The composition moves the cursor to its end, so its row is redrawn whole.
    if (composition != composition_ || ((inputRows | compositionRows_) != 0 && cursorMoved) ||
        (inputRows != 0 && blinkShown != blinkShown_)) {
      markRows(inputRows | compositionRows_);
    }
  }

  std::optional<ScreenModel> composed;
  if (!composition.empty()) composed = withComposition(model, composition);
  const ScreenModel& shown = composed ? *composed : model;

  std::vector<FrameRect> rects;
  for (int row = 1; row <= kTextRows; ++row) {
    const auto& columns = marked_[row - 1];
    for (int column = 1; column <= kTextColumns;) {
      if (!columns[column - 1]) {
        ++column;
        continue;
      }
      int last = column;
      while (last < kTextColumns && columns[last]) ++last;
      renderCells(shown, blinkShown, row, column, last, frame_);
      addRun(rects, FrameRect{(column - 1) * kCellWidth, (row - 1) * kCellHeight,
                              (last - column + 1) * kCellWidth, kCellHeight});
      column = last + 1;
    }
  }

  model.markSeen();
  whole_ = false;
  blinkShown_ = blinkShown;
  cursorShown_ = cursorShown;
  cursorRow_ = cursorRow;
  cursorColumn_ = cursorColumn;
  composition_ = composition;
  compositionRows_ = inputRows;
  return rects;
}

}  // namespace mixdesk
