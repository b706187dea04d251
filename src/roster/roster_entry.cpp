#include "roster/roster_entry.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "cli/common_forms.h"
#include "roster/roster_file.h"
#include "services/number_form.h"
#include "services/sjis.h"
#include "services/utf8_decoder.h"

namespace mixdesk {

namespace {

constexpr float kLeaveCount = 999;
constexpr float kPromptColumn = 28;
constexpr float kCountRow = 10;  // the count prompt, later the attendance number
constexpr float kFullNameRow = 12;
constexpr float kDisplayNameRow = 14;
constexpr float kQuestionRow = 18;
constexpr float kHintRow = 23;

constexpr const char* kCountPrompt = "在籍数は？";
constexpr const char* kFullNamePrompt = "氏名は？";
constexpr const char* kDisplayNamePrompt = "表示名は？";
constexpr const char* kAskAgain = "再入力してください";

void printAt(Console& console, float row, float column, std::string_view text) {
  console.locate(row, column);
  console.printText(text);
}

bool isOneOf(const std::string& text, std::initializer_list<std::string_view> choices) {
  for (std::string_view choice : choices) {
    if (text == choice) return true;
  }
  return false;
}

// A value the screen cannot take is answered the way the line input answers a line
// it refuses: an empty line, "再入力してください", and the prompt again at column 1.
void announceRetry(Console& console) {
  console.printText("");
  console.printText(kAskAgain);
}

// The count, at most kMaxStudents students, or kLeaveCount to leave.
float askCount(Console& console) {
  console.locate(kCountRow, kPromptColumn);
  float count = console.inputNumber(kCountPrompt);
  while (count > kMaxStudents && count != kLeaveCount) {
    announceRetry(console);
    count = console.inputNumber(kCountPrompt);
  }
  return count;
}

// A name that can be stored and seen: an empty one would leave the student's seat
// looking free on the board and blank in the report, and the roster file stores names
// between double quotes and could not read one with a double quote back; either is
// asked again.
bool isUsableName(const std::string& name) {
  return !name.empty() && name.find('"') == std::string::npos;
}

// Why a line with a character Shift-JIS cannot hold (𠮷, typed through the input
// method) is asked again, since the name would otherwise lose it unseen. The screen
// cannot show the character itself: one with a common form is named by that form, as
// the teacher knows it ("the other shape of 吉"); another by its code.
std::string unsavableMessage(std::string_view utf8) {
  const Utf8Char decoded = decodeUtf8(utf8);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(decoded.codePoint));
  std::string form;
  if (const std::optional<std::string> common = commonFormOf(decoded.codePoint);
      !common || common->empty() || !utf8ToSjis(*common, form)) {
    form.clear();
  }
  if (form.empty()) {
    return "使えない字（" + std::string(code) + "）があります。ほかの字かかなで入力してください";
  }
  return "「" + form + "」の別の字体は使えません。「" + form + "」で入力してください";
}

std::string askName(Console& console, float row, std::string_view prompt) {
  console.locate(row, kPromptColumn);
  std::string name = console.inputText(prompt);
  for (;;) {
    if (const std::string& unsavable = console.unsavableInLastLine(); !unsavable.empty()) {
      console.printText("");
      console.printText(unsavableMessage(unsavable));
    } else if (!isUsableName(name)) {
      announceRetry(console);
    } else {
      return name;
    }
    name = console.inputText(prompt);
  }
}

// True for Y, false for N, in either width; every other key is ignored.
bool answeredYes(Console& console) {
  return waitForYesOrNo(console, YesNoKeys::AnyWidth);
}

void eraseInputLines(Console& console) {
  printBlanksAt(console, kFullNameRow, kPromptColumn, 23);
  printBlanksAt(console, kDisplayNameRow, kPromptColumn, 23);
  printBlanksAt(console, kQuestionRow, kPromptColumn, 26);
}

// Takes the names of attendance number k until they are confirmed; false when an
// escape name gives the entry up.
bool enterStudent(Console& console, ProgramState& state, float k) {
  console.locate(kCountRow, kPromptColumn);
  console.printText("出席番号", false);
  console.printNumber(k);
  const int index = toWhole(k);
  do {
    eraseInputLines(console);
    state.fullName[index] = askName(console, kFullNameRow, kFullNamePrompt);
    if (isOneOf(state.fullName[index], {"B", "Ｂ", "b", "ｂ"})) return false;
    state.displayName[index] = askName(console, kDisplayNameRow, kDisplayNamePrompt);
    if (isOneOf(state.displayName[index], {"E", "Ｅ", "e", "ｅ"})) return false;
    printAt(console, kQuestionRow, kPromptColumn, "よろしいですか？（Ｙ／Ｎ）");
  } while (!answeredYes(console));
  return true;
}

// The closing screen is drawn first, then the file is written, then Space is awaited.
Screen finishEntry(Console& console, const ProgramState& state) {
  console.clearScreen();
  printAt(console, 12, kPromptColumn, "入力を終了しました");
  printAt(console, 16, kPromptColumn, "PUSH SPACE KEY!!");
  writeRosterFile(state);
  while (console.pollKey() != " ") {
  }
  return Screen::SettingsMenu;
}

}  // namespace

Screen rosterEntry(Console& console, ProgramState& state) {
  printAt(console, 2, kPromptColumn, "<<生徒氏名の入力>>");
  printAt(console, kHintRow, 30, "（終了＝999）");
  state.studentCount = askCount(console);
  printBlanksAt(console, kCountRow, kPromptColumn, 15);
  printBlanksAt(console, kHintRow, 20, 36);
  if (state.studentCount == kLeaveCount) return Screen::SettingsMenu;
  printAt(console, kHintRow, 25, "（強制終了＝ B）");
  const float count = state.studentCount;
  for (float k = 1; k <= count; k += 1) {
    if (!enterStudent(console, state, k)) return Screen::SettingsMenu;
  }
  return finishEntry(console, state);
}

}  // namespace mixdesk
