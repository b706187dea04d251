// The terminal front end: shows the screen model in a text terminal through ncursesw
// (80x25 at the top left, Shift-JIS decoded per cell, lines behind blank cells) and
// turns the terminal's keys into the program's key texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/console.h"

namespace mixdesk {

// What one key read from the terminal becomes.
struct KeyEvent {
  enum class Kind { Key, Ignored, Refused, Resized };
  Kind kind = Kind::Ignored;
  std::string key;  // the key text, for Kind::Key
  bool operator==(const KeyEvent&) const = default;
};

// Translates a key as ncurses reads it: a character (code point) or, when
// functionKey is set, an ncurses key code. Characters with no Shift-JIS form are
// refused (the front end beeps).
KeyEvent translateKey(bool functionKey, std::uint32_t code);

// Finds a cursor position report ("ESC [ row ; column R") in the bytes read from the
// terminal, removes it and returns its column; 0 when there is none (bytes unchanged).
int takeCursorReport(std::string& bytes);

// Splits the bytes typed before the screen came up (read along with the cursor
// position report) into keys, in order, as translateKey gives them: UTF-8 characters,
// and the escape sequences an xterm sends for the special keys (in either cursor key
// mode; other sequences give nothing). An unfinished character or sequence at the
// end stays in `bytes`: the rest of it is still on its way from the terminal.
std::vector<KeyEvent> takeTypedAhead(std::string& bytes);

// The front end for a terminal on standard input and output.
std::unique_ptr<FrontEnd> makeTerminalFrontEnd();

}  // namespace mixdesk
