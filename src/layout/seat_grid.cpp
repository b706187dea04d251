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

// The fixed seats as ranges of seat indexes, first and last included.
struct SeatRange {
  float first;
  float last;
};
constexpr SeatRange kFixedSeatRanges[] = {{2, 4}, {9, 11}, {15, 19}, {22, 26}, {29, 33}};

float seatRowOf(float seat) {
  return floorOf(seat / kSeatColumns);
}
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
    for (float fixed = range.first; fixed <= range.last; fixed += 1) {
      if (seat == fixed) return true;
    }
  }
  return false;
}

TextPosition seatNumberPosition(float seat) {
  return textPositionOf(seat, 10);
}

TextPosition seatLabelPosition(float seat) {
  return textPositionOf(seat, 8);
}

void drawSeatGrid(Console& console) {
  for (float x = kGridLeft; x <= kGridRight; x += kCellWidthPixels) {
    console.drawLine(x, kGridTop, x, kGridBottom, kLineColour);
  }
  for (float y = kGridTop; y <= kGridBottom; y += kCellHeightPixels) {
    console.drawLine(kGridLeft, y, kGridRight, y, kLineColour);
  }
}

void drawDeskBox(Console& console) {
  // The console's own line-drawing characters: 86B1 ┏, 86A3 ━, 86B5 ┓, 86A5 ┃,
  // 86B9 ┗, 86BD ┛.
  console.locate(1, 35);
  console.printText("\x86\xB1\x86\xA3\x86\xA3\x86\xA3\x86\xB5");
  console.locate(2, 35);
  console.printText(
      "\x86\xA5"
      "教　卓"
      "\x86\xA5");
  console.locate(3, 35);
  console.printText("\x86\xB9\x86\xA3\x86\xA3\x86\xA3\x86\xBD");
}

}  // namespace mixdesk
