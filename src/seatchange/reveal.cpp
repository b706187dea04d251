/*
 * Runs the console dialogue and the number checks around the reveal of a student's seat. The
 * prompt returns the typed number without testing it against the class, so that is left to the
 * predicates here. Prompt, confirmation and animation share rows 22 and 23, which the animation
 * therefore blanks first.
 */
#include "seatchange/reveal.h"

#include <string>

#include "services/number_form.h"

namespace mixdesk {
namespace {

constexpr float kPromptPause = 5000;
constexpr float kAnimationPause = 1600;
constexpr int kAnimationPasses = 4;

}  // namespace

float askAttendanceNumber(Console& console) {
  console.pause(kPromptPause);
  console.locate(23, 30);
  return console.inputNumber("出席番号は？　", Refusal::InPlace);
}

// k must already be a valid attendance number, as it indexes fullName with no range check.
bool confirmStudent(Console& console, const ProgramState& state, float k) {
  console.locate(22, 30);
  console.printNumber(k, false);
  console.printText("番  ", false);
  console.printText(state.fullName[toWhole(k)]);
  console.locate(23, 40);
  console.printText("（Ｙ／Ｎ）");
  return waitForYesOrNo(console, YesNoKeys::HalfWidth);
}

void runDrawingAnimation(Console& console) {
  printBlanksAt(console, 23, 10, 48);
  printBlanksAt(console, 22, 30, 38);
  console.locate(23, 25);
  console.printText("何かＫＥＹを押してください。");
  while (console.pollKey().empty()) {
  }
  printBlanksAt(console, 23, 10, 52);
  printBlanksAt(console, 22, 30, 38);
  for (int pass = 0; pass < kAnimationPasses; ++pass) {
    // Colour 7 comes last, so the console is left in the normal colour.
    for (float colour = 0; colour <= 7; ++colour) {
      console.setColour(colour);
      console.locate(23, 34);
      console.printText("抽選中です。");
      console.pause(kAnimationPause);
    }
  }
}

bool isAttendanceNumber(const ProgramState& state, float k) {
  return k > 0 && k <= state.studentCount && k == floorOf(k);
}

bool isVacantNumber(const ProgramState& state, float k) {
  // The range tests must come before the index; 0 or 2.5 stops at the first.
  return isAttendanceNumber(state, k) && toWhole(k) < kArraySize && state.vacant[toWhole(k)];
}

namespace {
// The widest refusal: "60 番は欠番です" is 15 bytes.
constexpr int kRefusalWidth = 16;
}  // namespace

void refuseVacantNumber(Console& console, float k) {
  // Without this, the 14-byte message for 5 would leave the last byte of the 15-byte one for 60.
  clearVacantRefusal(console);
  console.locate(kRefusalRow, 1);
  console.printText(std::to_string(toWhole(k)) + " 番は欠番です", false);
}

void clearVacantRefusal(Console& console) {
  console.locate(kRefusalRow, 1);
  console.printText(std::string(kRefusalWidth, ' '), false);
}

bool isFrontStudent(const ProgramState& state, float k) {
  for (float j = 1; j <= state.frontCount; ++j) {
    if (state.frontStudent[toWhole(j)] == k) return true;
  }
  return false;
}

}  // namespace mixdesk
