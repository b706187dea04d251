// The console the screens use: the operations of the PC-98 text and graphics screen
// and its keyboard, over the screen model. A front end (terminal, window, or the
// scripted one of the tests) shows the model and feeds the key queue.
#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

#include "services/fatal.h"
#include "services/screen_model.h"

namespace mixdesk {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Prepares the display and the keyboard; the model's text is not cleared.
  virtual void setUp(ScreenModel& model) = 0;
  // Gives the display back; the last text screen stays readable.
  virtual void restore(const ScreenModel& model) = 0;
  // Shows the model as it is now; a front end sends nothing when it has not changed
  // since it was last shown.
  virtual void render(ScreenModel& model) = 0;
  // Waits up to timeoutMicros for keys and pushes every key that arrived into the
  // model's queue; returns early when one did. Throws Terminated on a signal to end.
  // kUntilKey waits until a key arrives, on a front end whose waitsUntilKey() is true.
  virtual void waitForKeys(ScreenModel& model, long timeoutMicros) = 0;
  // True for a front end that wakes by itself for what it must show while it waits (a
  // blink): the console's polls then wait until a key arrives instead of returning
  // empty every kPollWaitMicros. The screens' poll loops do nothing between polls, so
  // this changes nothing but the time the program spends awake.
  virtual bool waitsUntilKey() const { return false; }
  // Sleeps for a pause of the program; keys that arrive meanwhile may be queued.
  // Throws Terminated like waitForKeys.
  virtual void idle(ScreenModel& model, long micros) = 0;
  virtual void beep() = 0;
};

// The pause step: 50 microseconds, or MIXDESK_STEP_US when set to a whole number
// (0 makes every pause instant).
long pauseStepMicros();

// The largest pause step MIXDESK_STEP_US may set: one second.
constexpr long kMaxStepMicros = 1'000'000;
// A value of MIXDESK_STEP_US read: a whole number 0..kMaxStepMicros in decimal digits,
// or -1 for anything else.
long parseStepMicros(const char* text);
// Whether MIXDESK_STEP_US is unset, empty or a valid value.
bool stepMicrosSettingValid();

// How long the console waits for the keyboard before a poll returns "".
constexpr long kPollWaitMicros = 30'000;
// The wait of waitForKeys without a deadline.
constexpr long kUntilKey = -1;

// How a line input answers a line it refuses.
enum class Refusal {
  // Below the typed line: the error's message, "再入力してください" and the prompt again
  // at column 1 of the next row; the text screen scrolls up past row 25.
  BelowLine,
  // For a prompt over a drawing whose text must stay where it is: the typed text is
  // erased, the error's message and "再入力してください" show at row 24 from column 1
  // (cleared when a line is taken), and the prompt is asked again at its own place. The
  // typed text keeps to the prompt's row, so nothing ever scrolls.
  InPlace,
};

class Console {
 public:
  // stepMicros: the length of one pause step (the scripted console counts steps).
  explicit Console(FrontEnd& frontEnd, long stepMicros = pauseStepMicros());

  void setUp();
  void restore();

  void clearScreen();
  // Row 1..25, column 1..80, else error 5; the arguments go through toWhole. A
  // failure reports the caller's place.
  void locate(float row, float column,
              const std::source_location& location = std::source_location::current());
  // Colour code 0..31, else error 5.
  void setColour(float code,
                 const std::source_location& location = std::source_location::current());
  void printText(std::string_view text, bool endLine = true);
  // formatNumber and one blank: 7 shows as " 7 ".
  void printNumber(float value, bool endLine = true);
  // The oldest key, or "" at once when none waits (after a short wait for the keyboard).
  std::string pollKey();
  // Line input: the prompt at the cursor, the typed line parsed; a refused line is
  // answered with "再入力してください" and the prompt again, as refusal says. Ctrl-C
  // throws BreakRequest.
  float inputNumber(std::string_view prompt, Refusal refusal = Refusal::BelowLine);
  std::string inputText(std::string_view prompt, Refusal refusal = Refusal::BelowLine);
  // The first character of the last line taken that Shift-JIS cannot hold and the front
  // end could not put in it (UTF-8); "" when there was none.
  const std::string& unsavableInLastLine() const { return unsavable_; }
  // A screen's answer to a value it refuses at a prompt over a drawing: the Shift-JIS
  // text at row 24 from column 1, over what was shown there before; it goes with the
  // line input's own answer when the next line is taken in place.
  void showRefusal(std::string_view text);
  // Coordinates and colour through toWhole; the colour is taken modulo 8.
  void drawLine(float x1, float y1, float x2, float y2, float colour,
                const std::source_location& location = std::source_location::current());
  // A pause of n steps (the screen shown first); keys typed meanwhile stay queued.
  void pause(float steps);

  // The report of a fatal error from the cursor on, the key prompt, then the wait for
  // one more key.
  void showFatalReport(const FatalError& error);
  // "*Break*" has been printed; the rest of the report (key prompt and wait).
  void showBreakReport();

  ScreenModel& model() { return model_; }
  const ScreenModel& model() const { return model_; }

 private:
  // Where a typed character landed, so that Backspace can go back there: column 81
  // stands for the place after column 80, from which it went on to the next row.
  struct TypedAt {
    int row;
    int column;
    std::uint64_t scrolls;  // the model's scroll count at the time
  };

  // One typed line after the prompt, with echo, Backspace, the limit and Ctrl-C. In
  // place, the line holds what fits on the prompt's row and Enter leaves the cursor
  // behind the typed text.
  std::string readLine(std::string_view prompt, Refusal refusal);
  TypedAt typingPosition() const;
  void eraseTypedCharacter(const TypedAt& at);
  // Reads lines until accept takes one; a refused line, or one whose parsing fails with
  // error 6 or 13, is answered as refusal says and the prompt is asked again.
  void readAccepted(std::string_view prompt, Refusal refusal,
                    const std::function<bool(const std::string&)>& accept);
  // The answer to a refused line below it: the error's message when there is one, the
  // request to type again and the prompt at column 1.
  void refuse(int errorCode);
  // The answer in place: the typed text erased, the error's message (when there is
  // one) and the request at row 24 over the one shown before; returns its width.
  int refuseInPlace(int errorCode, int typedFromColumn, int shownWidth);
  // Blanks the answer shown at row 24, if any.
  void clearRefusal();
  // Shows the screen and waits until a key is queued; returns it.
  std::string waitKey();
  // The key prompt of a report, then the wait for one more key.
  void awaitKeyAfterReport();

  ScreenModel model_;
  FrontEnd& frontEnd_;
  long stepMicros_;
  std::string unsavable_;
  // The width of the answer shown at row 24 in place, 0 when none is.
  int refusalWidth_ = 0;
};

// Clears a stretch of a line as the screens do: count half-width blanks printed from
// (row, column), the line ended.
void printBlanksAt(Console& console, float row, float column, int count);

// The keys that answer a yes-or-no question: "Y"/"y" and "N"/"n" only, or the
// full-width "Ｙ"/"ｙ"/"Ｎ"/"ｎ" as well.
enum class YesNoKeys { HalfWidth, AnyWidth };
// Waits for an answer: true for yes, false for no; every other key is ignored.
bool waitForYesOrNo(Console& console, YesNoKeys keys);

}  // namespace mixdesk
