/*
 * Turns printed bytes and drawn lines into text cells and pixels. Printing splits the bytes into
 * characters, carries out a wrap left waiting by the one before, then stores each byte through
 * writeCell, which keeps double-byte pairs whole. Cursor, waiting wrap and colour carry over from
 * call to call. Scrolling moves the text plane alone. Changes raise the version and, for cells and
 * pixels, set row bits that tell a renderer where to look.
 */
#include "services/screen_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace mixdesk {

namespace {

constexpr int kTextCells = kTextRows * kTextColumns;
constexpr std::size_t kPlaneBytes = std::size_t{kGraphicsWidth} * kGraphicsHeight;
constexpr std::size_t kBandBytes = std::size_t{kGraphicsWidth} * kCellHeight;

std::uint8_t* zeroedPlane() {
  void* pixels = std::calloc(kPlaneBytes, 1);
  if (pixels == nullptr) throw std::bad_alloc();
  return static_cast<std::uint8_t*>(pixels);
}

// The cell with its character gone and its colour kept.
TextCell blankOf(const TextCell& cell) {
  return TextCell{' ', cell.colour, false};
}

}  // namespace

void ScreenModel::Plane::Free::operator()(std::uint8_t* pixels) const {
  std::free(pixels);
}

ScreenModel::Plane::Plane() : pixels_(zeroedPlane()) {}

ScreenModel::Plane::Plane(const Plane& other) : pixels_(zeroedPlane()) {
  std::memcpy(pixels_.get(), other.pixels_.get(), kPlaneBytes);
}

ScreenModel::Plane& ScreenModel::Plane::operator=(const Plane& other) {
  if (this == &other) return *this;
  if (!pixels_) pixels_.reset(zeroedPlane());  // a plane moved from takes pixels again
  std::memcpy(pixels_.get(), other.pixels_.get(), kPlaneBytes);
  return *this;
}

ScreenModel::ScreenModel() = default;

void ScreenModel::clear() {
  for (auto& row : text_) row.fill(TextCell{});
  // Only the bands drawn on since the last clear can hold a lit pixel.
  for (int row = 0; row < kTextRows; ++row) {
    // Here row counts from 0: bit 2 stands for text row 3, whose band starts at byte 2 * 640 * 16
    // = 20480.
    if ((litRows_ >> row & 1u) != 0) std::memset(&graphics_[row * kBandBytes], 0, kBandBytes);
  }
  litRows_ = 0;
  cursorRow_ = 1;
  cursorColumn_ = 1;
  wrapPending_ = false;
  changedRows_ = (1u << kTextRows) - 1;
  graphicsChangedRows_ = (1u << kTextRows) - 1;
  ++version_;
}

// Dropping the waiting wrap makes the next character land at this place instead of on the row
// below.
void ScreenModel::locate(int row, int column) {
  cursorRow_ = row;
  cursorColumn_ = column;
  wrapPending_ = false;
  touchCursor();
}

void ScreenModel::setColour(int code) {
  colour_ = code;
}

void ScreenModel::showCursor(bool visible) {
  if (cursorVisible_ == visible) return;
  cursorVisible_ = visible;
  touchCursor();
}

void ScreenModel::print(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t length = sjisCharLength(bytes, pos);
    if (length == 2) {
      putDouble(static_cast<std::uint8_t>(bytes[pos]), static_cast<std::uint8_t>(bytes[pos + 1]));
    } else {
      putSingle(static_cast<std::uint8_t>(bytes[pos]));
    }
    pos += length;
  }
}

void ScreenModel::newLine() {
  wrapPending_ = false;
  cursorColumn_ = 1;
  // On the last row the cursor stays where it is and the text moves up under it.
  if (cursorRow_ == kTextRows) {
    scrollUp();
  } else {
    ++cursorRow_;
  }
  touchCursor();
}

void ScreenModel::eraseBackTo(int row, int column) {
  // Positions count cells from 0 across the rows, and end is exclusive. With a wrap waiting, the
  // cursor still stands on the last character written, so one more cell counts. With the cursor at
  // (2, 3), erasing back to (1, 79) gives end 82 and start 78: two cells go on each row.
  const int end = (cursorRow_ - 1) * kTextColumns + cursorColumn_ - 1 + (wrapPending_ ? 1 : 0);
  const int start = std::max(0, (row - 1) * kTextColumns + column - 1);
  if (start >= end) return;
  for (int position = start; position < end && position < kTextCells; ++position) {
    blankCell(position / kTextColumns + 1, position % kTextColumns + 1);
  }
  if (column > kTextColumns && row >= 1) {
    // Back to just after column 80, where the erased character had wrapped from.
    locate(row, kTextColumns);
    // Set after locate, which clears it.
    wrapPending_ = true;
  } else {
    locate(start / kTextColumns + 1, start % kTextColumns + 1);
  }
}

void ScreenModel::putSingle(std::uint8_t byte) {
  wrapIfPending();
  writeCell(cursorRow_, cursorColumn_, byte, false);
  advanceCursor();
}

void ScreenModel::putDouble(std::uint8_t lead, std::uint8_t trail) {
  wrapIfPending();
  // Tested after the waiting wrap, which may have moved the cursor to column 1. Past this point
  // the column is at most 79, so the trail byte has a cell.
  if (cursorColumn_ == kTextColumns) {
    blankCell(cursorRow_, cursorColumn_);
    newLine();
  }
  writeCell(cursorRow_, cursorColumn_, lead, false);
  writeCell(cursorRow_, cursorColumn_ + 1, trail, true);
  advanceCursor();
  advanceCursor();
}

// The one place a cell changes. A character overwritten in one half loses the
// other half too: it becomes a blank, so no cell ever shows half a character. (A new
// double-byte character is written lead first, then its trail.)
void ScreenModel::writeCell(int row, int column, std::uint8_t byte, bool secondHalf) {
  auto& cells = text_[row - 1];
  TextCell& target = cells[column - 1];
  const TextCell written{byte, static_cast<std::uint8_t>(colour_), secondHalf};
  // Columns count from 1, so cells[column] is the right-hand neighbour. If it is a second half,
  // the write goes on even when the target cell is unchanged, since that half would lose its lead.
  const bool splitsNext = column < kTextColumns && cells[column].secondHalf;
  // The same cell again (blanks over blanks, mostly) changes nothing on the screen.
  if (target == written && !splitsNext) return;
  // Column 1 never holds a second half, so the index is at least 0.
  if (target.secondHalf && !secondHalf) cells[column - 2] = blankOf(cells[column - 2]);
  if (splitsNext) cells[column] = blankOf(cells[column]);
  target = written;
  touchRow(row);
}

void ScreenModel::blankCell(int row, int column) {
  writeCell(row, column, ' ', false);
}

void ScreenModel::advanceCursor() {
  if (cursorColumn_ == kTextColumns) {
    wrapPending_ = true;
  } else {
    ++cursorColumn_;
  }
  touchCursor();
}

// Waiting for the next character keeps one printed at row 25, column 80 from scrolling the screen
// at once.
void ScreenModel::wrapIfPending() {
  if (wrapPending_) newLine();
}

void ScreenModel::scrollUp() {
  for (int row = 0; row + 1 < kTextRows; ++row) text_[row] = text_[row + 1];
  // The new row takes the default colour 7, not the current one.
  text_[kTextRows - 1].fill(TextCell{});
  ++scrollCount_;
  changedRows_ = (1u << kTextRows) - 1;
  ++version_;
}

void ScreenModel::drawLine(int x1, int y1, int x2, int y2, int colour) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1;
  const int stepY = y1 < y2 ? 1 : -1;
  // A step in x adds dy, which is zero or negative; a step in y adds dx. From (0,0) to (5,2) error
  // starts at 3: twice is 6, above dx, so only x moves. At (1,0) twice is 2, so both move, to
  // (2,1).
  int error = dx + dy;
  for (int x = x1, y = y1;;) {
    // Points off the plane are skipped one by one while the walk goes on, so a line that enters
    // the plane later keeps its course.
    if (x >= 0 && x < kGraphicsWidth && y >= 0 && y < kGraphicsHeight) {
      graphics_[y * kGraphicsWidth + x] = static_cast<std::uint8_t>(colour & 7);
      graphicsChangedRows_ |= 1u << (y / kCellHeight);
      litRows_ |= 1u << (y / kCellHeight);
    }
    if (x == x2 && y == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
  ++version_;
}

void ScreenModel::pushKey(std::string key) {
  keys_.push_back(std::move(key));
}

std::string ScreenModel::takeKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::string ScreenModel::rowText(int row) const {
  const auto& cells = text_[row - 1];
  std::string out;
  for (int column = 0; column < kTextColumns; ++column) {
    // A lead byte is known only by the second half to its right; the pair gives one character and
    // the extra step passes the trail.
    if (column + 1 < kTextColumns && cells[column + 1].secondHalf) {
      appendUtf8(out, sjisCodePoint(cells[column].byte, cells[column + 1].byte));
      ++column;
    } else {
      appendUtf8(out, sjisCodePoint(cells[column].byte));
    }
  }
  // In a row of blanks the search returns npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string ScreenModel::dumpText() const {
  std::string out;
  for (int row = 1; row <= kTextRows; ++row) {
    if (row > 1) out += '\n';
    out += rowText(row);
  }
  return out;
}

}  // namespace mixdesk
