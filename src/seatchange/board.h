// The board of a seat change: the seat grid with the closed seats' lines erased, the
// label of every seat in its cell and the teacher's desk box; and the check, made before
// anything is drawn, that the class fits into the seats the lottery can give out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "flow/program_state.h"
#include "layout/seat_grid.h"
#include "services/console.h"

namespace mixdesk {

// The label of an open seat nobody has been seated in yet: two blanks, ＊ (8196), two
// blanks; written as bytes so that every object that includes it holds the same six.
inline constexpr std::string_view kOpenSeatLabel = "  \x81\x96  ";
// The label of a closed seat.
inline constexpr std::string_view kClosedSeatLabel = " ";

// The label the board gives the seat before anybody is revealed.
std::string_view boardLabel(const ProgramState& state, float seat);

// The columns from a seat's label position to its cell's right border.
constexpr std::size_t kCellLabelColumns = 8;

// What a seat's cell shows of a label: one shorter than the open seat's mark is
// followed by blanks up to the mark's 6 bytes, so that nothing of the mark is left;
// one longer than kCellLabelColumns is cut there, and a double-byte character that
// would be split is left out with a blank in its place.
std::string cellText(std::string_view label);
// Prints the cell text of a label at the seat's label position in the colour in force.
void showInCell(Console& console, float seat, std::string_view label);
// Shows the seat's label in its cell in the colour in force.
void showSeatLabel(Console& console, const ProgramState& state, float seat);

// Draws the grid, erases each closed seat's lines, shows every label and the desk box;
// no student has a seat yet afterwards.
void drawBoard(Console& console, ProgramState& state);

// In a practice run, 「練習（記録されません）」 beside the desk box; else nothing.
void showPracticeLine(Console& console);

// The seats the general lottery can give out: indexes 0..55 that no layout entry equals.
float givableSeatCount(const ProgramState& state);
// The number of students the roster loaded: every whole k with 1 <= k <= studentCount.
float loadedStudentCount(const ProgramState& state);

// When the class has more students than givable seats, tells the user so on the cleared
// screen and waits for a key; returns true then (the seat change is refused).
bool refuseShortOfSeats(Console& console, const ProgramState& state);

}  // namespace mixdesk
