// The classroom's fixed grid of 56 seats, 7 columns by 8 rows, the desk in front of
// row 0: the seat count, which seats can never be closed, when a seat is closed, where
// each seat's cell and texts stand, and the drawing of the grid lines and of the desk box.
#pragma once

#include <string_view>

#include "flow/program_state.h"
#include "layout/seat_geometry.h"
#include "services/console.h"

namespace mixdesk {

// The teacher's desk box, three lines of the console's own line-drawing characters:
// 86B1 ┏, 86A3 ━, 86B5 ┓ / 86A5 ┃ 教　卓 (8BB3 8140 91EC) 86A5 ┃ / 86B9 ┗, 86A3 ━,
// 86BD ┛; as bytes, the same in every object that includes it.
inline constexpr std::string_view kDeskBoxLines[] = {
    "\x86\xB1\x86\xA3\x86\xA3\x86\xA3\x86\xB5",
    "\x86\xA5\x8B\xB3\x81\x40\x91\xEC\x86\xA5",
    "\x86\xB9\x86\xA3\x86\xA3\x86\xA3\x86\xBD",
};

struct TextPosition {
  int row;
  int column;
};

// The 21 seats that can never be closed: 2..4, 9..11, 15..19, 22..26, 29..33.
bool isFixedSeat(float seat);
// True inside a band of fixed seats widened to the neighbouring whole numbers (1 < n < 5
// for 2..4, and so on), so that a fraction between fixed seats is in the band too.
bool isInFixedSeatBand(float n);
// A seat is closed exactly when its layout entry equals its own index.
bool isClosedSeat(const ProgramState& state, float seat);
// Where the layout editor prints the seat index: row 6 + 2r, column 10 + 10c.
TextPosition seatNumberPosition(float seat);
// Where the board prints the seat's label: row 6 + 2r, column 8 + 10c.
TextPosition seatLabelPosition(float seat);
// The 8 vertical, then the 9 horizontal lines of the grid, in colour 7.
void drawSeatGrid(Console& console);
// The teacher's desk box on rows 1 to 3 from column 35.
void drawDeskBox(Console& console);

}  // namespace mixdesk
