#include "layout/layout_editor.h"

#include <string>

#include "layout/cell_outline.h"
#include "layout/layout_file.h"
#include "layout/seat_grid.h"
#include "services/fatal.h"
#include "services/number_form.h"
#include "services/sequential_file.h"

namespace mixdesk {

namespace {

constexpr float kEndInput = -1;
constexpr float kLeaveEditor = 999;
constexpr float kOpenEntry = -1;
constexpr float kDrawnColour = 7;
constexpr float kErasedColour = 0;

const std::string kPromptBlanks(48, ' ');
const std::string kHintBlanks(45, ' ');
const std::string kQuestionBlanks(32, ' ');

void moveTo(Console& console, TextPosition position) {
  console.locate(static_cast<float>(position.row), static_cast<float>(position.column));
}

// Desk box, full grid, the numbers of the closable seats, and every seat open.
void setUpEditor(Console& console, ProgramState& state) {
  drawDeskBox(console);
  drawSeatGrid(console);
  for (float seat = 0; seat <= kLastSeat; seat += 1) {
    moveTo(console, seatNumberPosition(seat));
    if (!isFixedSeat(seat)) console.printNumber(seat);
  }
  for (float seat = 0; seat <= kLastSeat; seat += 1) {
    state.edgeColour[toWhole(seat)] = kDrawnColour;
    state.layoutMap[toWhole(seat)] = kOpenEntry;
  }
}

void clearPromptLine(Console& console) {
  console.locate(22, 20);
  console.printText(kPromptBlanks);
}

float askSeatNumber(Console& console) {
  clearPromptLine(console);
  console.locate(23, 25);
  console.printText("（指定終了＝-1  強制終了＝999）");
  console.locate(22, 22);
  return console.inputNumber("不必要な座席の番号を入力してください。", Refusal::InPlace);
}

// The bands of fixed seats and of numbers above 55, tested on the value as typed, so
// a fraction inside a band is refused as well.
bool isInRefusedBand(float n) {
  return isInFixedSeatBand(n) || n > kLastSeat;
}

// What passes the bands must still be a whole closable seat index to be toggled;
// anything else (-5, 0.5, 40.5) is asked again like a fixed seat.
bool isClosableSeatIndex(float n) {
  return n >= 0 && n <= kLastSeat && n == floorOf(n) && !isFixedSeat(n);
}

void toggleSeat(Console& console, ProgramState& state, float seat) {
  float& colour = state.edgeColour[toWhole(seat)];
  colour = colour == kErasedColour ? kDrawnColour : kErasedColour;
  // The outline looks at the neighbours' entries, so the entry changes first.
  state.layoutMap[toWhole(seat)] = colour == kErasedColour ? seat : kOpenEntry;
  drawCellOutline(console, state, seat);
  clearPromptLine(console);
}

// Runs the seat prompt until -1 (true) or 999 (false).
bool editSeats(Console& console, ProgramState& state) {
  for (;;) {
    const float n = askSeatNumber(console);
    if (n == kEndInput) return true;
    if (n == kLeaveEditor) return false;
    if (isInFixedSeatBand(n)) {
      console.showRefusal("その席は閉じられません（番号の出ていない 21 席は、いつも使う席です）");
      continue;
    }
    if (isInRefusedBand(n) || !isClosableSeatIndex(n)) {
      console.showRefusal("0 から 55 までの番号を入力してください");
      continue;
    }
    toggleSeat(console, state, n);
  }
}

// The closing question; true for "Y" or "y", false for "N" or "n". Only the
// half-width letters count.
bool confirmSave(Console& console) {
  console.locate(23, 20);
  console.printText(kHintBlanks);
  clearPromptLine(console);
  console.locate(22, 27);
  console.printText("これでよろしいですか？（Ｙ／Ｎ）");
  return waitForYesOrNo(console, YesNoKeys::HalfWidth);
}

// The counter a save keeps: the layout file's own when it is a running count
// (1..32766), so that the draws never start again from 1 after a save; 1 for a first
// save (no file, a counter of 0, or a file that cannot be read as a layout).
float keptCounter() {
  float counter = 0;
  try {
    SequentialFile file(kLayoutFileName, "I");
    counter = file.readNumberItem();
    file.close();
  } catch (const FatalError&) {
    return 1;
  }
  const bool running = counter >= 1 && counter <= kHighestCounter && counter == floorOf(counter);
  return running ? counter : 1;
}

void saveLayout(Console& console, ProgramState& state) {
  console.locate(22, 27);
  console.printText(kQuestionBlanks);
  state.runCounter = keptCounter();
  writeLayoutFile(state.runCounter, state.layoutMap);
}

}  // namespace

Screen layoutEditor(Console& console, ProgramState& state) {
  setUpEditor(console, state);
  if (editSeats(console, state) && confirmSave(console)) saveLayout(console, state);
  return Screen::SettingsMenu;
}

}  // namespace mixdesk
