// The classroom's fixed grid of 56 seats, 7 columns by 8 rows, the desk in front of
// row 0: which seats can never be closed, where each seat's cell and texts stand, and
// the drawing of the grid lines and of the teacher's desk box.
#pragma once

#include "services/console.h"

namespace mixdesk {

constexpr int kSeatColumns = 7;  // seat columns 0..6, left to right on the screen
constexpr int kSeatRows = 8;     // seat rows 0..7, from the desk to the back

struct TextPosition {
  int row;
  int column;
};

// The 21 seats that can never be closed: 2..4, 9..11, 15..19, 22..26, 29..33.
bool isFixedSeat(float seat);
// Where the layout editor prints the seat index: row 6 + 2r, column 10 + 10c.
TextPosition seatNumberPosition(float seat);
// Where the board prints the seat's label: row 6 + 2r, column 8 + 10c.
TextPosition seatLabelPosition(float seat);
// The 8 vertical, then the 9 horizontal lines of the grid, in colour 7.
void drawSeatGrid(Console& console);
// The teacher's desk box on rows 1 to 3 from column 35.
void drawDeskBox(Console& console);

}  // namespace mixdesk
