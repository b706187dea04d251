// The PC-98 screen in memory: 80x25 text cells of Shift-JIS bytes with a colour each,
// over a 640x400 graphics plane in eight colours, with the cursor and the key queue.
// Every front end renders this one model; the console operations only change it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "services/sjis.h"

namespace mixdesk {

constexpr int kTextRows = 25;
constexpr int kTextColumns = 80;
constexpr int kGraphicsWidth = 640;
constexpr int kGraphicsHeight = 400;
constexpr int kCellWidth = 8;    // pixels per text column
constexpr int kCellHeight = 16;  // pixels per text row

// Colour codes 0..31: bits 0..2 the colour, +8 reverse video, +16 blinking.
constexpr int kColourReverse = 8;
constexpr int kColourBlink = 16;

struct TextCell {
  std::uint8_t byte = ' ';  // a single-byte character, or the lead or trail byte
  std::uint8_t colour = 7;  // colour code 0..31
  bool secondHalf = false;  // the trail byte of a double-byte character
  bool operator==(const TextCell&) const = default;
  // A cell that shows nothing of its own, so the graphics plane shows through.
  bool isBlank() const { return byte == ' ' && !secondHalf && (colour & kColourReverse) == 0; }
};

class ScreenModel {
 public:
  ScreenModel();

  // Text plane. Rows and columns are 1-based, as the console counts them. A cell is
  // the lead byte of a double-byte character exactly when the cell to its right has
  // secondHalf set; column 1 never holds a second half.
  const TextCell& cell(int row, int column) const { return text_[row - 1][column - 1]; }
  // Where the next character goes. After a character in column 80 the cursor stays
  // there with wrapPending() set: the next character goes to column 1 of the next row,
  // and a line end just goes there (so a full row and a line end make no empty row).
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  bool wrapPending() const { return wrapPending_; }
  int colour() const { return colour_; }
  bool cursorVisible() const { return cursorVisible_; }

  // Blanks the text and blacks the graphics; the cursor goes home; the colour stays.
  void clear();
  // Callers check the range (1..25, 1..80).
  void locate(int row, int column);
  void setColour(int code);
  void showCursor(bool visible);
  // Writes bytes at the cursor in the current colour: past column 80 writing goes on at
  // column 1 of the next row; a double-byte character that does not fit in column 80
  // moves there whole, column 80 left blank; below row 25 the text plane scrolls up.
  // A lead byte not followed by a trail byte is written as a character of its own.
  void print(std::string_view bytes);
  // Cursor to column 1 of the next row, scrolling below row 25.
  void newLine();
  // Blanks the cells from (row, column) up to the cursor and moves the cursor there;
  // the line editor's Backspace, with the position where the erased character began.
  // Column 81 is the place after column 80 (wrapPending) from which the character
  // went on to the next row.
  void eraseBackTo(int row, int column);
  // How many times the text plane has scrolled up, so that a caller that remembered
  // a position can follow its text upwards.
  std::uint64_t scrollCount() const { return scrollCount_; }

  // Graphics plane: pixels 0..7.
  std::uint8_t pixel(int x, int y) const { return graphics_[y * kGraphicsWidth + x]; }
  // The 640 pixels of row y, left to right.
  const std::uint8_t* pixelRow(int y) const { return &graphics_[y * kGraphicsWidth]; }
  // A solid line one pixel wide, both end points included, in colour & 7; points off
  // the plane are skipped.
  void drawLine(int x1, int y1, int x2, int y2, int colour);

  // Key queue: keys typed and not yet taken by a poll or a line input.
  void pushKey(std::string key);
  bool hasKey() const { return !keys_.empty(); }
  std::string takeKey();  // the oldest key, or "" when none waits
  void discardKeys() { keys_.clear(); }
  std::size_t queuedKeys() const { return keys_.size(); }

  // True while a seat change is under way: a front end whose window the user closes
  // then asks first and ends only on a second close (a signal still ends at once).
  void setCloseAsks(bool asks) { closeAsks_ = asks; }
  bool closeAsks() const { return closeAsks_; }

  // Grows by one on every visible change (text, graphics, cursor); front ends redraw
  // when it differs from the one they last drew.
  std::uint64_t version() const { return version_; }
  // Rows changed since the last markSeen (bit r-1 for row r), for renderers that send
  // only what changed.
  std::uint32_t changedRows() const { return changedRows_; }
  // The text rows over which graphics pixels changed (bit r-1 for the 16 pixel rows
  // under text row r).
  std::uint32_t graphicsChangedRows() const { return graphicsChangedRows_; }
  bool graphicsChanged() const { return graphicsChangedRows_ != 0; }
  // The text rows under which a pixel has been drawn since the plane was last cleared
  // (bit r-1 for row r). The 16 pixel rows under a row without its bit are all black,
  // so a renderer need not read them.
  std::uint32_t litRows() const { return litRows_; }
  void markSeen() {
    changedRows_ = 0;
    graphicsChangedRows_ = 0;
  }

  // The text rows as UTF-8 lines (for tests and dumps): each cell's character, the
  // PC-98 line-drawing codes as box characters, trailing blanks removed.
  std::string rowText(int row) const;
  std::string dumpText() const;  // all 25 rows joined by '\n'

 private:
  void putSingle(std::uint8_t byte);
  void putDouble(std::uint8_t lead, std::uint8_t trail);
  void writeCell(int row, int column, std::uint8_t byte, bool secondHalf);
  void blankCell(int row, int column);
  void advanceCursor();
  void wrapIfPending();
  void scrollUp();
  void touchRow(int row) {
    changedRows_ |= 1u << (row - 1);
    ++version_;
  }
  void touchCursor() { ++version_; }

  std::array<std::array<TextCell, kTextColumns>, kTextRows> text_{};
  // The graphics plane's pixels, from calloc: the system hands them over zeroed, so a
  // screen that never draws never touches its 256 KiB. A copy takes them whole.
  class Plane {
   public:
    Plane();
    Plane(const Plane& other);
    Plane& operator=(const Plane& other);
    Plane(Plane&&) noexcept = default;
    Plane& operator=(Plane&&) noexcept = default;
    std::uint8_t& operator[](std::size_t at) { return pixels_[at]; }
    const std::uint8_t& operator[](std::size_t at) const { return pixels_[at]; }

   private:
    struct Free {
      void operator()(std::uint8_t* pixels) const;
    };
    std::unique_ptr<std::uint8_t[], Free> pixels_;
  };
  Plane graphics_;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool wrapPending_ = false;
  int colour_ = 7;
  bool cursorVisible_ = false;
  bool closeAsks_ = false;
  std::deque<std::string> keys_;
  std::uint64_t version_ = 0;
  std::uint64_t scrollCount_ = 0;
  std::uint32_t changedRows_ = 0;
  std::uint32_t graphicsChangedRows_ = 0;
  std::uint32_t litRows_ = 0;
};

}  // namespace mixdesk
