/*
 * Fills the seat grid on the console from the program state and keeps that state in step with what
 * is shown. Drawing stores a label for each seat first, and later calls show whatever label is
 * stored then. The check on class size reads the layout entries and the roster and changes no
 * state, so it can run before any drawing.
 */
#include "seatchange/board.h"

#include "layout/cell_outline.h"
#include "layout/seat_grid.h"
#include "services/number_form.h"
#include "services/practice_mode.h"
#include "services/sjis.h"

namespace mixdesk {

std::string_view boardLabel(const ProgramState& state, float seat) {
  return isClosedSeat(state, seat) ? kClosedSeatLabel : kOpenSeatLabel;
}

std::string cellText(std::string_view label) {
  std::string text;
  for (std::size_t pos = 0; pos < label.size();) {
    const std::size_t length = sjisCharLength(label, pos);
    // Measured in bytes before the character is added: "A中村ゆい" reaches 7, い would make 9, so one
    // blank fills column 8 and the loop ends.
    if (text.size() + length > kCellLabelColumns) {
      if (text.size() < kCellLabelColumns) text += ' ';
      break;
    }
    text += label.substr(pos, length);
    pos += length;
  }
  if (text.size() < kOpenSeatLabel.size()) text.append(kOpenSeatLabel.size() - text.size(), ' ');
  return text;
}

void showInCell(Console& console, float seat, std::string_view label) {
  TextPosition position = seatLabelPosition(seat);
  console.locate(position.row, position.column);
  console.printText(cellText(label));
}

void showSeatLabel(Console& console, const ProgramState& state, float seat) {
  showInCell(console, seat, state.seatLabel[toWhole(seat)]);
}

void drawBoard(Console& console, ProgramState& state) {
  drawSeatGrid(console);
  float count = state.studentCount;
  // Clears seats left from an earlier draw; a count of 2.5 clears students 1 and 2.
  for (float k = 1; k <= count; ++k) state.seatOf[toWhole(k)] = -1;
  for (float seat = 0; seat < kSeatCount; ++seat) {
    int index = toWhole(seat);
    // Stored before showSeatLabel below, which prints from the state.
    state.seatLabel[index] = std::string(boardLabel(state, seat));
    if (isClosedSeat(state, seat)) {
      state.edgeColour[index] = 0;
      drawCellOutline(console, state, seat);
    }
    showSeatLabel(console, state, seat);
  }
  drawDeskBox(console);
}

void showPracticeLine(Console& console) {
  if (!practiceRun()) return;
  // Left of the desk box, on its middle row (the rules' line stands right of it).
  console.locate(2, 11);
  console.printText(kPracticeWordsSjis);
}

float givableSeatCount(const ProgramState& state) {
  float count = 0;
  for (float seat = 0; seat < kSeatCount; ++seat) {
    bool taken = false;
    // Entries count by value, not position: 12 held at entry 40 takes out seat 12, and a value
    // held twice takes out one seat.
    for (int j = 0; j < kSeatCount; ++j) taken = taken || state.layoutMap[j] == seat;
    if (!taken) ++count;
  }
  return count;
}

float loadedStudentCount(const ProgramState& state) {
  return state.studentCount < 1 ? 0 : floorOf(state.studentCount);
}

bool refuseShortOfSeats(Console& console, const ProgramState& state) {
  const float loaded = loadedStudentCount(state);
  float students = loaded;
  for (float k = 1; k <= loaded; ++k) {
    if (state.vacant[toWhole(k)]) --students;  // a vacant number needs no seat
  }
  float seats = givableSeatCount(state);
  // An exact fit passes: with 21 seats, 21 students go on and 22 are refused.
  if (students <= seats) return false;
  console.locate(10, 20);
  console.printText("席が足りないので、席替えができません。");
  console.locate(12, 20);
  console.printText("生徒の人数", false);
  console.printNumber(students, false);
  console.printText("人、使える席の数", false);
  console.printNumber(seats, false);
  console.printText("席");
  console.locate(14, 20);
  console.printText("レイアウトか名簿を直してください。");
  console.locate(17, 25);
  console.printText("何かＫＥＹを押してください。");
  // The key that ends the wait is used up here.
  while (console.pollKey().empty()) {
  }
  return true;
}

}  // namespace mixdesk
