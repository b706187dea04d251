/*
 * Turns a seat index into its row and column by dividing by the seven seat columns, and from these
 * into text places that fit the grid lines drawn in pixels. The same index decides whether a seat
 * is fixed, while the closed state is looked up in the layout map, which is only read here. No
 * function needs another to be called first.
 */
#include "layout/seat_grid.h"

#include "services/number_form.h"

namespace mixdesk {

namespace {

constexpr float kGridLeft = 40;
constexpr float kGridRight = 600;
constexpr float kGridTop = 72;
constexpr float kGridBottom = 328;
constexpr float kCellWidthPixels = 80;
constexpr float kCellHeightPixels = 32;
constexpr float kLineColour = 7;

float seatRowOf(float seat) {
  return floorOf(seat / kSeatColumns);
}
// What is left after the full rows: seat 34 gives 34 - 7 x 4 = 6, the last column.
float seatColumnOf(float seat) {
  return seat - kSeatColumns * floorOf(seat / kSeatColumns);
}

// Row 6 + 2r and the given first column plus 10c, made whole for the cursor.
TextPosition textPositionOf(float seat, float firstColumn) {
  float row = 6 + 2 * seatRowOf(seat);
  float column = firstColumn + 10 * seatColumnOf(seat);
  return {toWhole(row), toWhole(column)};
}

}  // namespace

bool isFixedSeat(float seat) {
  for (const SeatRange& range : kFixedSeatRanges) {
    // Comparing with each whole index, not with the range's ends, keeps a fraction such as 2.5
    // out.
    for (float fixed = range.first; fixed <= range.last; fixed += 1) {
      if (seat == fixed) return true;
    }
  }
  return false;
}

bool isInFixedSeatBand(float n) {
  for (const SeatRange& range : kFixedSeatRanges) {
    // Both ends are strict because the neighbours of a band, such as 1 and 5, are closable seats.
    if (range.first - 1 < n && n < range.last + 1) return true;
  }
  return false;
}

bool isClosedSeat(const ProgramState& state, float seat) {
  // An entry of -1 or of another seat's index leaves this seat open. The seat serves as array
  // index, so it must be within the map.
  return state.layoutMap[toWhole(seat)] == seat;
}

TextPosition seatNumberPosition(float seat) {
  return textPositionOf(seat, 10);
}

TextPosition seatLabelPosition(float seat) {
  return textPositionOf(seat, 8);
}

void drawSeatGrid(Console& console) {
  // The right edge is included: 40 + 7 x 80 = 600 gives the eighth line that closes the last
  // column.
  for (float x = kGridLeft; x <= kGridRight; x += kCellWidthPixels) {
    console.drawLine(x, kGridTop, x, kGridBottom, kLineColour);
  }
  for (float y = kGridTop; y <= kGridBottom; y += kCellHeightPixels) {
    console.drawLine(kGridLeft, y, kGridRight, y, kLineColour);
  }
}

void drawDeskBox(Console& console) {
  float row = 1;
  for (std::string_view line : kDeskBoxLines) {
    console.locate(row, 35);
    console.printText(line);
    row += 1;
  }
}

}  // namespace mixdesk
