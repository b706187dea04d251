#include "services/console.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include "services/line_editor.h"
#include "services/number_form.h"

namespace mixdesk {

namespace {

constexpr long kDefaultStepMicros = 50;
// How long one wait for the keyboard lasts while the console needs a key.
constexpr long kKeyWaitMicros = 100'000;
// The short pause between a report's key prompt and the discarding of typed keys.
constexpr float kReportPauseSteps = 2000;
// The request to type a refused line again, and the row where a refusal in place shows.
constexpr const char* kAskAgain = "再入力してください";
constexpr int kRefusalRow = 24;

long readStepMicros() {
  const char* text = std::getenv("MIXDESK_STEP_US");
  if (text == nullptr || *text == '\0') return kDefaultStepMicros;
  const long value = parseStepMicros(text);
  return value >= 0 ? value : kDefaultStepMicros;
}

// A positive number of steps rounded to whole ones, halves up, as lround does (and
// LONG_MIN beyond long's range, as it gives there); written out so that the console
// program needs nothing of the mathematics library, whose loading costs more at start
// than the whole console.
long roundedSteps(float steps) {
  if (!(steps < 0x1p63f)) return std::numeric_limits<long>::min();
  const double exact = steps;
  long whole = static_cast<long>(exact);
  if (exact - static_cast<double>(whole) >= 0.5) ++whole;
  return whole;
}

}  // namespace

long parseStepMicros(const char* text) {
  if (text == nullptr || *text == '\0') return -1;
  long value = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return -1;
    value = value * 10 + (*digit - '0');
    // Checked at every digit, so that no number of digits can overflow.
    if (value > kMaxStepMicros) return -1;
  }
  return value;
}

bool stepMicrosSettingValid() {
  const char* text = std::getenv("MIXDESK_STEP_US");
  return text == nullptr || *text == '\0' || parseStepMicros(text) >= 0;
}

long pauseStepMicros() {
  static const long step = readStepMicros();
  return step;
}

Console::Console(FrontEnd& frontEnd, long stepMicros)
    : frontEnd_(frontEnd), stepMicros_(stepMicros) {}

void Console::setUp() {
  frontEnd_.setUp(model_);
}

void Console::restore() {
  model_.showCursor(false);
  frontEnd_.restore(model_);
}

void Console::clearScreen() {
  model_.clear();
}

void Console::locate(float row, float column, const std::source_location& location) {
  const int wholeRow = toWhole(row, location);
  const int wholeColumn = toWhole(column, location);
  if (wholeRow < 1 || wholeRow > kTextRows || wholeColumn < 1 || wholeColumn > kTextColumns) {
    fatalError(kErrIllegalArgument, location);
  }
  model_.locate(wholeRow, wholeColumn);
}

void Console::setColour(float code, const std::source_location& location) {
  const int wholeCode = toWhole(code, location);
  if (wholeCode < 0 || wholeCode > 31) fatalError(kErrIllegalArgument, location);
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
    frontEnd_.waitForKeys(model_, frontEnd_.waitsUntilKey() ? kUntilKey : kPollWaitMicros);
  }
  return model_.takeKey();
}

std::string Console::waitKey() {
  while (!model_.hasKey()) {
    frontEnd_.render(model_);
    frontEnd_.waitForKeys(model_, frontEnd_.waitsUntilKey() ? kUntilKey : kKeyWaitMicros);
  }
  return model_.takeKey();
}

std::string Console::readLine(std::string_view prompt, Refusal refusal) {
  model_.print(prompt);
  model_.showCursor(true);
  // In place, a character that would go on to the next row is refused like one past
  // the 255 bytes: the line never wraps and never scrolls the screen.
  const int columnsLeft = model_.wrapPending() ? 0 : kTextColumns - model_.cursorColumn() + 1;
  LineEditor editor(refusal == Refusal::InPlace ? static_cast<std::size_t>(columnsLeft)
                                                : kMaxLineBytes);
  std::vector<TypedAt> typedAt;
  for (;;) {
    const EditResult result = editor.press(waitKey());
    switch (result.action) {
      case EditAction::Added:
        typedAt.push_back(typingPosition());
        model_.print(result.bytes);
        break;
      case EditAction::Erased:
        eraseTypedCharacter(typedAt.back());
        typedAt.pop_back();
        break;
      case EditAction::Refused:
        frontEnd_.beep();
        break;
      case EditAction::Entered:
        unsavable_ = editor.unsavable();
        model_.showCursor(false);
        if (refusal == Refusal::BelowLine) model_.newLine();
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

Console::TypedAt Console::typingPosition() const {
  return {model_.cursorRow(), model_.cursorColumn() + (model_.wrapPending() ? 1 : 0),
          model_.scrollCount()};
}

void Console::eraseTypedCharacter(const TypedAt& at) {
  // Rows that scrolled up since the character was typed carry it up with them.
  const auto scrolled = static_cast<int>(model_.scrollCount() - at.scrolls);
  model_.eraseBackTo(at.row - scrolled, at.column);
}

void Console::refuse(int errorCode) {
  model_.newLine();
  if (errorCode != 0) {
    model_.print(errorMessage(errorCode));
    model_.newLine();
  }
  model_.print(kAskAgain);
  model_.newLine();
}

int Console::refuseInPlace(int errorCode, int typedFromColumn, int shownWidth) {
  model_.eraseBackTo(model_.cursorRow(), typedFromColumn);
  std::string answer = kAskAgain;
  if (errorCode != 0) answer = errorMessage(errorCode) + " " + answer;
  model_.locate(kRefusalRow, 1);
  model_.print(std::string(static_cast<std::size_t>(shownWidth), ' '));
  model_.locate(kRefusalRow, 1);
  model_.print(answer);
  return static_cast<int>(answer.size());
}

// Only the parser's own failures (overflow, type mismatch) are answered with a new
// prompt; every other failure still ends the program.
void Console::readAccepted(std::string_view prompt, Refusal refusal,
                           const std::function<bool(const std::string&)>& accept) {
  const int promptRow = model_.cursorRow();
  const int promptColumn = model_.cursorColumn();
  for (;;) {
    const std::string line = readLine(prompt, refusal);
    int errorCode = 0;
    try {
      if (accept(line)) break;
    } catch (const FatalError& error) {
      if (error.code() != kErrOverflow && error.code() != kErrTypeMismatch) throw;
      errorCode = error.code();
    }
    if (refusal == Refusal::BelowLine) {
      refuse(errorCode);
      continue;
    }
    const int typedFrom =
        model_.cursorColumn() + (model_.wrapPending() ? 1 : 0) - static_cast<int>(line.size());
    refusalWidth_ = refuseInPlace(errorCode, typedFrom, refusalWidth_);
    model_.locate(promptRow, promptColumn);
  }
  if (refusal == Refusal::BelowLine) return;
  // The line is taken: the answer goes, and the line ends as Enter ends it, but
  // without scrolling on the last row.
  const int typedRow = model_.cursorRow();
  clearRefusal();
  model_.locate(typedRow, 1);
  if (typedRow < kTextRows) model_.newLine();
}

void Console::showRefusal(std::string_view text) {
  clearRefusal();
  model_.locate(kRefusalRow, 1);
  model_.print(text);
  refusalWidth_ = static_cast<int>(text.size());
}

void Console::clearRefusal() {
  if (refusalWidth_ == 0) return;
  model_.locate(kRefusalRow, 1);
  model_.print(std::string(static_cast<std::size_t>(refusalWidth_), ' '));
  refusalWidth_ = 0;
}

// The parsers give 0 and the empty text for an empty line.
float Console::inputNumber(std::string_view prompt, Refusal refusal) {
  ParsedNumber parsed;
  readAccepted(prompt, refusal, [&parsed](const std::string& line) {
    parsed = parseNumber(line);
    return parsed.rest.empty();
  });
  return parsed.value;
}

std::string Console::inputText(std::string_view prompt, Refusal refusal) {
  ParsedText parsed;
  readAccepted(prompt, refusal, [&parsed](const std::string& line) {
    parsed = parseText(line);
    return parsed.rest.empty();
  });
  return std::move(parsed.text);
}

void Console::drawLine(float x1, float y1, float x2, float y2, float colour,
                       const std::source_location& location) {
  const int fromX = toWhole(x1, location);
  const int fromY = toWhole(y1, location);
  const int toX = toWhole(x2, location);
  const int toY = toWhole(y2, location);
  model_.drawLine(fromX, fromY, toX, toY, toWhole(colour, location));
}

void Console::pause(float steps) {
  if (!(steps > 0)) return;
  const long micros = roundedSteps(steps) * stepMicros_;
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

void printBlanksAt(Console& console, float row, float column, int count) {
  console.locate(row, column);
  console.printText(std::string(count, ' '));
}

bool waitForYesOrNo(Console& console, YesNoKeys keys) {
  const bool anyWidth = keys == YesNoKeys::AnyWidth;
  for (;;) {
    const std::string key = console.pollKey();
    if (key == "Y" || key == "y" || (anyWidth && (key == "Ｙ" || key == "ｙ"))) return true;
    if (key == "N" || key == "n" || (anyWidth && (key == "Ｎ" || key == "ｎ"))) return false;
  }
}

}  // namespace mixdesk
