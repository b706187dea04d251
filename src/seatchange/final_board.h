// The final board of a seat change shown again after the program ended (`mixdesk
// show`): the seat grid with the closed seats' lines erased, every seat's label as the
// end of the seat change left it, the desk box; it waits for Space or Esc, and S asks for
// two attendance numbers whose seats are swapped (by the caller, which records it) and
// redraws their two cells.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "services/console.h"

namespace mixdesk {

struct FinalBoard {
  std::array<bool, 56> closed{};
  std::array<std::string, 56> labels;  // Shift-JIS, as the report writes them
  std::string heading;                 // Shift-JIS, row 22
};

// What a swap asked for on the board comes to: the board after it, or the message
// (Shift-JIS) saying why not.
struct BoardSwap {
  bool done = false;
  FinalBoard board;
  std::string message;
};
using SwapOnBoard = std::function<BoardSwap(int first, int second)>;

// Draws the board on the cleared screen.
void drawFinalBoard(Console& console, const FinalBoard& board);

// Draws the board and waits until Space or Esc; S swaps two students through swap.
void showFinalBoard(Console& console, FinalBoard board, const SwapOnBoard& swap);

}  // namespace mixdesk
