#include "services/console.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "services/line_editor.h"
#include "services/numconv.h"

namespace mixdesk {

namespace {

constexpr long kDefaultStepMicros = 50;
// How long one wait for the keyboard lasts while the console needs a key.
constexpr long kKeyWaitMicros = 100'000;
// The short pause between a report's key prompt and the discarding of typed keys.
constexpr float kReportPauseSteps = 2000;

long readStepMicros() {
  const char* text = std::getenv("MIXDESK_STEP_US");
  if (text == nullptr || *text == '\0') return kDefaultStepMicros;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return (*end == '\0' && value >= 0) ? value : kDefaultStepMicros;
}

// Where a character typed next will land, so that Backspace can go back there:
// column 81 stands for column 1 of the next row (after a character in column 80).
struct TypedAt {
  int row;
  int column;
  std::uint64_t scrolls;
};

TypedAt typingPosition(const ScreenModel& model) {
  return {model.cursorRow(), model.cursorColumn() + (model.wrapPending() ? 1 : 0),
          model.scrollCount()};
}

}  // namespace

long pauseStepMicros() {
  static const long step = readStepMicros();
  return step;
}

Console::Console(FrontEnd& frontEnd, long stepMicros)
    : frontEnd_(frontEnd), stepMicros_(stepMicros) {}

void Console::setUp() { frontEnd_.setUp(model_); }

void Console::restore() {
  model_.showCursor(false);
  frontEnd_.restore(model_);
}

void Console::clearScreen() { model_.clear(); }

void Console::locate(float row, float column) {
  const int wholeRow = toWhole(row);
  const int wholeColumn = toWhole(column);
  if (wholeRow < 1 || wholeRow > kTextRows || wholeColumn < 1 || wholeColumn > kTextColumns) {
    fatalError(kErrIllegalArgument);
  }
  model_.locate(wholeRow, wholeColumn);
}

void Console::setColour(float code) {
  const int wholeCode = toWhole(code);
  if (wholeCode < 0 || wholeCode > 31) fatalError(kErrIllegalArgument);
  model_.setColour(wholeCode);
}

void Console::printText(std::string_view text, bool endLine) {
  model_.print(text);
  if (endLine) model_.newLine();
}

void Console::printNumber(float value, bool endLine) {
  printText(formatNumber(value) + " ", endLine);
}

std::string Console::pollKey() {
  if (!model_.hasKey()) {
    frontEnd_.render(model_);
    frontEnd_.waitForKeys(model_, kPollWaitMicros);
  }
  return model_.takeKey();
}

std::string Console::waitKey() {
  while (!model_.hasKey()) {
    frontEnd_.render(model_);
    frontEnd_.waitForKeys(model_, kKeyWaitMicros);
  }
  return model_.takeKey();
}

std::string Console::readLine(std::string_view prompt) {
  model_.print(prompt);
  model_.showCursor(true);
  LineEditor editor;
  std::vector<TypedAt> typedAt;
  for (;;) {
    const EditResult result = editor.press(waitKey());
    switch (result.action) {
      case EditAction::Added:
        typedAt.push_back(typingPosition(model_));
        model_.print(result.bytes);
        break;
      case EditAction::Erased: {
        const TypedAt at = typedAt.back();
        typedAt.pop_back();
        const auto scrolled = static_cast<int>(model_.scrollCount() - at.scrolls);
        model_.eraseBackTo(at.row - scrolled, at.column);
        break;
      }
      case EditAction::Refused:
        frontEnd_.beep();
        break;
      case EditAction::Entered:
        model_.showCursor(false);
        model_.newLine();
        return editor.line();
      case EditAction::Break:
        model_.showCursor(false);
        model_.print("*Break*");
        throw BreakRequest();
      case EditAction::Ignored:
        break;
    }
  }
}

void Console::refuse(int errorCode) {
  model_.newLine();
  if (errorCode != 0) {
    model_.print(errorMessage(errorCode));
    model_.newLine();
  }
  model_.print("再入力してください");
  model_.newLine();
}

// Only the parser's own failures (overflow, type mismatch) are answered with a new
// prompt; every other failure still ends the program.
float Console::inputNumber(std::string_view prompt) {
  for (;;) {
    const std::string line = readLine(prompt);
    if (line.empty()) return 0;
    int errorCode = 0;
    try {
      const ParsedNumber parsed = parseNumber(line);
      if (parsed.rest.empty()) return parsed.value;
    } catch (const FatalError& error) {
      if (error.code() != kErrOverflow && error.code() != kErrTypeMismatch) throw;
      errorCode = error.code();
    }
    refuse(errorCode);
  }
}

std::string Console::inputText(std::string_view prompt) {
  for (;;) {
    const std::string line = readLine(prompt);
    if (line.empty()) return {};
    int errorCode = 0;
    try {
      ParsedText parsed = parseText(line);
      if (parsed.rest.empty()) return std::move(parsed.text);
    } catch (const FatalError& error) {
      if (error.code() != kErrOverflow && error.code() != kErrTypeMismatch) throw;
      errorCode = error.code();
    }
    refuse(errorCode);
  }
}

void Console::drawLine(float x1, float y1, float x2, float y2, float colour) {
  const int fromX = toWhole(x1);
  const int fromY = toWhole(y1);
  const int toX = toWhole(x2);
  const int toY = toWhole(y2);
  model_.drawLine(fromX, fromY, toX, toY, toWhole(colour));
}

void Console::pause(float steps) {
  if (!(steps > 0)) return;
  const long micros = std::lround(steps) * stepMicros_;
  frontEnd_.render(model_);
  frontEnd_.idle(model_, micros);
}

void Console::showFatalReport(const FatalError& error) {
  model_.showCursor(false);
  model_.newLine();
  for (const std::string& line : fatalReportLines(error)) {
    model_.print(line);
    model_.newLine();
  }
  awaitKeyAfterReport();
}

void Console::showBreakReport() {
  model_.showCursor(false);
  awaitKeyAfterReport();
}

void Console::awaitKeyAfterReport() {
  model_.newLine();
  model_.print("何かキーを押してください");
  pause(kReportPauseSteps);
  model_.discardKeys();
  waitKey();
  model_.newLine();
  frontEnd_.render(model_);
}

}  // namespace mixdesk
