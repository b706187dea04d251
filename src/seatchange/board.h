// The board of a seat change: the seat grid with the closed seats' lines erased, the
// label of every seat in its cell and the teacher's desk box; and the check, made before
// anything is drawn, that the class fits into the seats the lottery can give out.
#pragma once

#include <string_view>

#include "flow/program_state.h"
#include "layout/seat_grid.h"
#include "services/console.h"

namespace mixdesk {

// The label of an open seat nobody has been seated in yet: two blanks, ＊, two blanks.
inline constexpr std::string_view kOpenSeatLabel = "  ＊  ";
// The label of a closed seat.
inline constexpr std::string_view kClosedSeatLabel = " ";

// The label the board gives the seat before anybody is revealed.
std::string_view boardLabel(const ProgramState& state, float seat);

// Prints the seat's label at its label position in the colour in force.
void showSeatLabel(Console& console, const ProgramState& state, float seat);

// Draws the grid, erases each closed seat's lines, shows every label and the desk box;
// no student has a seat yet afterwards.
void drawBoard(Console& console, ProgramState& state);

// The seats the general lottery can give out: indexes 0..55 that no layout entry equals.
float givableSeatCount(const ProgramState& state);
// The number of students the roster loaded: every whole k with 1 <= k <= studentCount.
float loadedStudentCount(const ProgramState& state);

// When the class has more students than givable seats, tells the user so on the cleared
// screen and waits for a key; returns true then (the seat change is refused).
bool refuseShortOfSeats(Console& console, const ProgramState& state);

}  // namespace mixdesk
