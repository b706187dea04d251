// The front end the tests drive: keys are queued by the test beforehand, nothing is
// shown, pauses take no time, and a wait for a key when none is left ends the run
// with ScriptEnded, so that the test can look at the screen the program waits on.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "services/console.h"

namespace mixdesk {

class ScriptEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "script ended"; }
};

// Each wait for the keyboard delivers the next key of the script, as a user who types
// whenever the program waits would; keys already in the model come first.
class ScriptedFrontEnd : public FrontEnd {
 public:
  // Queues each character of a Shift-JIS text as one key (a double-byte character is
  // one key of two bytes); "\r" is Enter, "\b" Backspace, "\x03" Ctrl-C.
  void type(std::string_view text);
  // Queues one key as it stands (for instance a special key "\0;" of two bytes).
  void key(std::string key);

  // The pauses the program made, as the microseconds given to idle (on a
  // ScriptedConsole one step is one microsecond, so these are steps), and the beeps.
  const std::vector<long>& pauses() const { return pauses_; }
  int beeps() const { return beeps_; }
  bool isSetUp() const { return setUp_; }
  bool isRestored() const { return restored_; }
  // Keys of the script not delivered yet.
  std::size_t keysLeft() const { return script_.size() - next_; }

  void setUp(ScreenModel& model) override;
  void restore(const ScreenModel& model) override;
  void render(ScreenModel& model) override;
  void waitForKeys(ScreenModel& model, long timeoutMicros) override;
  void idle(ScreenModel& model, long micros) override;
  void beep() override { ++beeps_; }

 private:
  std::vector<std::string> script_;
  std::size_t next_ = 0;
  std::vector<long> pauses_;
  int beeps_ = 0;
  bool setUp_ = false;
  bool restored_ = false;
};

// A console over a scripted front end, for tests.
struct ScriptedConsole {
  ScriptedFrontEnd frontEnd;
  Console console{frontEnd, 1};
};

}  // namespace mixdesk
