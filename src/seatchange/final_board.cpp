/*
 * Paints a stored board with the layout routines, then runs a key loop on its own copy of it. A
 * swap leaves through the callback as two attendance numbers, and the board that comes back
 * replaces the copy, so the next swap is compared with it. The key line, the questions and a
 * refused swap's message share row 23, which is blanked before each is printed.
 */
#include "seatchange/final_board.h"

#include <memory>

#include "flow/program_state.h"
#include "layout/cell_outline.h"
#include "layout/seat_grid.h"
#include "seatchange/board.h"
#include "services/number_form.h"

namespace mixdesk {
namespace {

constexpr float kTextColour = 7;
constexpr float kHighlightColour = 4;
constexpr int kEscapeNumber = 999;
const std::string kKeysLine = "Space・Esc：終わる　　Ｓ：二人の席を入れ替える";

void clearMessageLine(Console& console, float row) {
  console.locate(row, 1);
  console.printText(std::string(79, ' '), false);
}

void showKeys(Console& console) {
  clearMessageLine(console, 23);
  console.setColour(kTextColour);
  console.locate(23, 17);
  console.printText(kKeysLine, false);
}

// An attendance number typed at row 23, or 0 when none (999, or out of range).
int askNumber(Console& console, const char* prompt) {
  clearMessageLine(console, 23);
  console.locate(23, 17);
  const float number = console.inputNumber(prompt, Refusal::InPlace);
  clearMessageLine(console, 24);
  // 2.5 differs from its floor 2 and gives 0. The upper limit is kMaxStudents, not the size of
  // this class, so the callback must judge numbers beyond the class.
  if (number == kEscapeNumber || number < 1 || number > kMaxStudents || number != floorOf(number)) {
    return 0;
  }
  return toWhole(number);
}

}  // namespace

void drawFinalBoard(Console& console, const FinalBoard& board) {
  console.clearScreen();
  console.setColour(kTextColour);
  drawSeatGrid(console);
  // Scratch state that only feeds drawCellOutline: a closed seat maps to its own number, an open
  // one to -1, since 0 is a seat.
  auto state = std::make_unique<ProgramState>();
  for (int seat = 0; seat < kSeatCount; ++seat) {
    state->layoutMap[seat] = board.closed[seat] ? static_cast<float>(seat) : -1;
  }
  for (float seat = 0; seat < kSeatCount; ++seat) {
    const int index = toWhole(seat);
    if (board.closed[index]) {
      // Colour 0 erases lines already drawn, so the grid must come first.
      state->edgeColour[index] = 0;
      drawCellOutline(console, *state, seat);
    }
    showInCell(console, seat, board.labels[index]);
  }
  drawDeskBox(console);
  console.locate(22, 17);
  console.printText(board.heading, false);
  showKeys(console);
}

void showFinalBoard(Console& console, FinalBoard board, const SwapOnBoard& swap) {
  drawFinalBoard(console, board);
  for (;;) {
    const std::string key = console.pollKey();
    if (key == " " || key == "\x1b") break;
    if (key != "S" && key != "s") continue;
    const int first = askNumber(console, "入れ替える一人目の出席番号は？");
    // A first answer of 0 skips the second question.
    const int second = first == 0 ? 0 : askNumber(console, "入れ替える二人目の出席番号は？");
    if (first == 0 || second == 0) {
      showKeys(console);
      continue;
    }
    BoardSwap result = swap(first, second);
    if (!result.done) {
      clearMessageLine(console, 23);
      console.setColour(kHighlightColour);
      console.locate(23, 1);
      console.printText(result.message.substr(0, 79), false);
      console.setColour(kTextColour);
      continue;  // the message stays until the next key
    }
    // The two cells whose labels changed are drawn again, the rest stays.
    for (float seat = 0; seat < kSeatCount; ++seat) {
      const int index = toWhole(seat);
      // Only labels are compared, and before the move below overwrites the old ones.
      if (result.board.labels[index] != board.labels[index]) {
        showInCell(console, seat, result.board.labels[index]);
      }
    }
    board = std::move(result.board);
    showKeys(console);
  }
  console.setColour(kTextColour);
  console.clearScreen();
}

}  // namespace mixdesk
