#include "frontends/terminal_front_end.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <vector>

#include "frontends/end_signals.h"
#include "frontends/key_decoder.h"
#include "frontends/shown_cells.h"
#include "frontends/special_keys.h"
#include "frontends/terminal_cells.h"
#include "services/clock.h"
#include "services/line_editor.h"
#include "services/sjis.h"
#include "services/utf8_decoder.h"
#include "services/write_all.h"

namespace mixdesk {

namespace {

// How long the terminal gets to answer the cursor position query at start-up.
constexpr int kReportWaitMillis = 300;
// How long ncurses waits for the rest of an escape sequence after ESC.
constexpr int kEscapeDelayMillis = 25;
// The colour pair that shows colour 0: black on black.
constexpr short kInvisiblePair = 8;

// The curses colours of the colour codes 0..7, and their ANSI numbers.
constexpr short kCursesColours[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr int kAnsiColours[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct SpecialKey {
  int code;
  std::string_view key;
};

const SpecialKey kSpecialKeys[] = {
    {KEY_UP, kKeyUp},     {KEY_DOWN, kKeyDown}, {KEY_LEFT, kKeyLeft},    {KEY_RIGHT, kKeyRight},
    {KEY_HOME, kKeyHome}, {KEY_END, kKeyEnd},   {KEY_PPAGE, kKeyPageUp}, {KEY_NPAGE, kKeyPageDown},
    {KEY_IC, kKeyInsert}, {KEY_DC, kKeyDelete}, {KEY_F(1), kKeyF1},      {KEY_F(2), kKeyF2},
    {KEY_F(3), kKeyF3},   {KEY_F(4), kKeyF4},   {KEY_F(5), kKeyF5},      {KEY_F(6), kKeyF6},
    {KEY_F(7), kKeyF7},   {KEY_F(8), kKeyF8},   {KEY_F(9), kKeyF9},      {KEY_F(10), kKeyF10},
    {KEY_F(11), kKeyF11}, {KEY_F(12), kKeyF12},
};

KeyEvent keyOf(std::string_view key) {
  return {KeyEvent::Kind::Key, std::string(key)};
}

KeyEvent translateFunctionKey(std::uint32_t code) {
  if (code == KEY_BACKSPACE) return keyOf("\b");
  if (code == KEY_ENTER) return keyOf("\r");
  if (code == KEY_RESIZE) return {KeyEvent::Kind::Resized, {}};
  for (const SpecialKey& special : kSpecialKeys) {
    if (static_cast<std::uint32_t>(special.code) == code) return keyOf(special.key);
  }
  return {};
}

// The locale's character type must be UTF-8 for ncursesw to read and write Unicode.
void chooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Reads the terminal's answer to a cursor position query, up to a deadline; returns
// the column (0 without an answer) and leaves any other bytes read in `reply`.
int readCursorReport(std::string& reply) {
  const long long deadline = monotonicMicros() + kReportWaitMillis * 1000LL;
  for (;;) {
    const long long left = (deadline - monotonicMicros()) / 1000;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (left <= 0 || ::poll(&input, 1, static_cast<int>(left)) <= 0) return 0;
    char buffer[64];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) return 0;
    reply.append(buffer, static_cast<std::size_t>(count));
    if (const int column = takeCursorReport(reply); column != 0) return column;
  }
}

// Asks the terminal whether it draws characters of ambiguous width two columns wide:
// one is printed, the cursor's place asked for and the line erased again, all in one
// write. The answer is read later, so that the round trip to the terminal overlaps
// ncurses' own start. Until then the input neither echoes nor waits for a line end, so
// the answer can neither show on the screen nor be held back.
class AmbiguousWidthProbe {
 public:
  // False when the input is not a terminal: nothing is asked.
  bool ask() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return false;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    asked_ = true;
    writeAll(STDOUT_FILENO, "\r\xE2\x94\x81\x1B[6n\r\x1B[K");
    return true;
  }
  // Column 3 means the character took two columns. Other bytes read meanwhile are keys
  // typed ahead; they are handed back.
  bool answer(std::string& typedAhead) { return asked_ && readCursorReport(typedAhead) == 3; }
  // Gives the input back its modes from before the question.
  void restore() {
    if (!asked_) return;
    asked_ = false;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  ~AmbiguousWidthProbe() { restore(); }

 private:
  termios saved_{};
  bool asked_ = false;
};

// The code point of a glyph (UTF-8 the cells were made with); a blank for none.
std::uint32_t firstCodePoint(std::string_view utf8) {
  const Utf8Char decoded = decodeUtf8(utf8);
  return decoded.status == Utf8Char::Status::Complete ? decoded.codePoint : U' ';
}

bool hasCapability(const char* name) {
  const char* value = ::tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

attr_t attributesOf(int colour) {
  attr_t attributes = A_NORMAL;
  if (colour & kColourReverse) attributes |= A_REVERSE;
  if (colour & kColourBlink) attributes |= A_BLINK;
  return attributes;
}

short pairOf(int colour) {
  const int base = colour & 7;
  return static_cast<short>(base == 0 ? kInvisiblePair : base);
}

class TerminalFrontEnd : public FrontEnd {
 public:
  ~TerminalFrontEnd() override { endCurses(); }

  void setUp(ScreenModel& model) override;
  void restore(const ScreenModel& model) override;
  void render(ScreenModel& model) override;
  void waitForKeys(ScreenModel& model, long timeoutMicros) override;
  void idle(ScreenModel& model, long micros) override;
  // The terminal blinks by itself: nothing is due while the program waits for a key.
  bool waitsUntilKey() const override { return true; }
  void beep() override {
    if (active_) ::beep();
  }

 private:
  // A glyph that the terminal draws two columns wide but ncurses counts as one: the
  // two columns hold an invisible placeholder, and the glyph is written over them
  // after every update.
  struct Overlay {
    int row;
    int column;
    TerminalCell cell;
  };

  void startCurses();
  void queueTypedAhead(ScreenModel& model, std::string& bytes);
  bool takeEvent(ScreenModel& model, const KeyEvent& event);
  void endCurses();
  bool fitsTerminal() const { return LINES >= kTextRows && COLS >= kTextColumns; }
  void showTooSmall();
  void drawCell(int row, int column, const TerminalCell& cell);
  // Takes the model's cursor as the terminal shows it (0-based); true when it moved.
  bool followCursor(const ScreenModel& model);
  void placeCursor(const ScreenModel& model, bool whole);
  void findOverlays(std::uint32_t rows);
  void writeOverlays(std::string& out) const;
  void paintChanges(const std::vector<CellChange>& changes, const ScreenModel& model);
  void paintAttributes(int colour, std::string& out);
  void showCursor(bool visible, std::string& out);
  bool readKeys(ScreenModel& model);
  void waitForInput(long micros);
  void throwIfTerminated() const;
  void printLastScreen(const ScreenModel& model) const;

  SCREEN* screen_ = nullptr;
  bool active_ = false;
  bool ambiguousWide_ = false;
  bool alternateScreen_ = false;
  bool colours_ = false;  // the terminal shows colours (else attributes only)
  bool redrawNeeded_ = true;
  bool tooSmallShown_ = false;
  std::uint64_t shownVersion_ = 0;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  int cursorShown_ = -1;  // the cursor's visibility on the terminal (-1: not known)
  // Changes after the first whole draw are painted straight to the terminal, as few
  // bytes in one write, where the terminal takes ANSI colours and can write its last
  // column without scrolling; else ncurses draws them.
  bool paintsDirectly_ = false;
  bool clearsInColour_ = false;  // clearing a line leaves the background colour in effect
  // Where the terminal's cursor is and which colour code its attributes show, as the
  // direct painting left them (-1: not known, after ncurses drew).
  int paintRow_ = -1;
  int paintColumn_ = -1;
  int paintColour_ = -1;
  std::optional<ShownCells> shown_;  // what stdscr holds, from the first render
  std::vector<Overlay> overlays_;
  KeyDecoder decoder_;  // the bytes of a key cut across reads wait here for the rest
  EndSignals endSignals_;
};

void TerminalFrontEnd::setUp(ScreenModel& model) {
  chooseUtf8Locale();
  endSignals_.install();
  AmbiguousWidthProbe probe;
  const bool asked = probe.ask();
  startCurses();
  std::string typedAhead;
  ambiguousWide_ = probe.answer(typedAhead);
  termios program{};
  if (asked && tcgetattr(STDIN_FILENO, &program) == 0) {
    // ncurses took the question's quiet input for the shell's modes, to give back at
    // the end: it takes the real ones now, and its own are set again.
    probe.restore();
    ::def_shell_mode();
    tcsetattr(STDIN_FILENO, TCSANOW, &program);
  }
  shown_.emplace(RenderOptions{ambiguousWide_, true});
  queueTypedAhead(model, typedAhead);
  render(model);
}

// Keys typed before the screen came up go into the queue first, in order, however many
// there are; the start of a key still on its way waits in the decoder for the rest.
void TerminalFrontEnd::queueTypedAhead(ScreenModel& model, std::string& bytes) {
  for (const KeyEvent& event : decoder_.feed(bytes, monotonicMicros())) takeEvent(model, event);
  bytes.clear();
}

void TerminalFrontEnd::startCurses() {
  screen_ = ::newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal (TERM=") + (term ? term : "") +
                             ")");
  }
  ::set_term(screen_);
  active_ = true;
  if (!hasCapability("cup")) {
    endCurses();
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("the terminal cannot place the cursor (TERM=") +
                             (term ? term : "") + ")");
  }
  ::raw();
  ::noecho();
  ::nonl();
  ::intrflush(stdscr, FALSE);
  ::keypad(stdscr, TRUE);
  ::meta(stdscr, TRUE);
  ::set_escdelay(kEscapeDelayMillis);
  ::curs_set(0);
  cursorShown_ = 0;
  // A resize is held back like the signals to end, so that one coming between the
  // reading of keys and the wait still ends the wait (ncurses' handler notes it).
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  sigprocmask(SIG_BLOCK, &resize, nullptr);
  alternateScreen_ = hasCapability("rmcup");
  colours_ = ::has_colors();
  if (colours_) {
    ::start_color();
    for (short code = 1; code < 8; ++code) ::init_pair(code, kCursesColours[code], COLOR_BLACK);
    ::init_pair(kInvisiblePair, COLOR_BLACK, COLOR_BLACK);
    ::wbkgdset(stdscr, static_cast<chtype>(' ') | COLOR_PAIR(7));
  }
  const char* address = ::tigetstr("cup");
  clearsInColour_ = ::tigetflag("bce") > 0 && hasCapability("el");
  paintsDirectly_ = colours_ && hasCapability("civis") && hasCapability("cnorm") &&
                    (::tigetflag("xenl") > 0 || ::tigetflag("am") <= 0) &&
                    std::string_view(::tiparm(address, 0, 0)) == "\x1B[1;1H";
  ::werase(stdscr);
}

void TerminalFrontEnd::endCurses() {
  if (!active_) return;
  active_ = false;
  if (paintColour_ >= 0) writeAll(STDOUT_FILENO, "\x1B[0m");
  ::curs_set(1);  // ncurses, which hid the cursor, shows it again
  ::endwin();
  ::delscreen(screen_);
  screen_ = nullptr;
  endSignals_.restore();
}

void TerminalFrontEnd::restore(const ScreenModel& model) {
  if (!active_) return;
  endCurses();
  // Leaving the alternate screen took the program's screen away; the text stays
  // readable below the shell's earlier output.
  if (alternateScreen_) printLastScreen(model);
}

void TerminalFrontEnd::printLastScreen(const ScreenModel& model) const {
  const std::vector<TerminalRow> rows = renderCells(model, {ambiguousWide_, false});
  std::vector<std::string> lines;
  for (const TerminalRow& row : rows) {
    std::string line = rowGlyphs(row);
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void TerminalFrontEnd::showTooSmall() {
  ::werase(stdscr);
  ::mvwaddstr(stdscr, 0, 0, "mixdesk needs a window of at least 80x25 characters.");
  ::mvwaddstr(stdscr, 1, 0, "Please enlarge the window.");
  ::mvwaddstr(stdscr, 2, 0,
              reinterpret_cast<const char*>(u8"ウィンドウを 80x25 以上に広げてください。"));
  ::clearok(curscr, TRUE);  // the terminal may show cells painted past ncurses
  ::wrefresh(stdscr);
  paintColour_ = paintRow_ = -1;
  std::string out;
  showCursor(false, out);
  writeAll(STDOUT_FILENO, out);
  tooSmallShown_ = true;
}

void TerminalFrontEnd::render(ScreenModel& model) {
  if (!active_) return;
  if (!fitsTerminal()) {
    if (!tooSmallShown_) showTooSmall();
    return;
  }
  if (!redrawNeeded_ && model.version() == shownVersion_) return;
  if (tooSmallShown_) {
    ::werase(stdscr);
    redrawNeeded_ = true;
  }
  tooSmallShown_ = false;
  const bool whole = redrawNeeded_;
  if (whole) shown_->invalidate();
  const std::vector<CellChange> changes = shown_->update(model);
  if (paintsDirectly_ && !whole) {
    paintChanges(changes, model);
  } else {
    // A whole draw starts from a window of blanks in the background's colour (white on
    // black, as ncurses fills it), so the cells that are such blanks need no drawing.
    if (whole) ::werase(stdscr);
    const TerminalCell blank{};
    for (const CellChange& change : changes) {
      if (whole && *change.cell == blank) continue;
      drawCell(change.row, change.column, *change.cell);
    }
    findOverlays(shown_->renderedRows());
    placeCursor(model, whole);
    // The terminal may show cells painted past ncurses: everything is sent again.
    if (paintsDirectly_) ::clearok(curscr, TRUE);
    ::wnoutrefresh(stdscr);
    ::doupdate();
    paintColour_ = paintRow_ = -1;
    std::string out;
    writeOverlays(out);
    showCursor(model.cursorVisible(), out);
    if (!out.empty()) writeAll(STDOUT_FILENO, out);
  }
  shownVersion_ = model.version();
  redrawNeeded_ = false;
  model.markSeen();
}

// Keeps the overlays of the rows not rendered again and finds those of the others.
void TerminalFrontEnd::findOverlays(std::uint32_t rows) {
  if (!ambiguousWide_ && overlays_.empty()) return;
  std::erase_if(overlays_,
                [rows](const Overlay& overlay) { return (rows & (1u << overlay.row)) != 0; });
  const std::vector<TerminalRow>& shown = shown_->rows();
  for (int row = 0; row < kTextRows; ++row) {
    if ((rows & (1u << row)) == 0) continue;
    for (int column = 0; column < kTextColumns; ++column) {
      const TerminalCell& cell = shown[row][column];
      if (!cell.wide) continue;
      const wchar_t character = static_cast<wchar_t>(firstCodePoint(cell.glyph));
      if (::wcwidth(character) != 2) overlays_.push_back({row, column, cell});
    }
  }
  std::sort(overlays_.begin(), overlays_.end(), [](const Overlay& a, const Overlay& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
}

void TerminalFrontEnd::drawCell(int row, int column, const TerminalCell& cell) {
  wchar_t text[2] = {static_cast<wchar_t>(firstCodePoint(cell.glyph)), L'\0'};
  attr_t attributes = attributesOf(cell.colour);
  const short pair = colours_ ? pairOf(cell.colour) : 0;
  const int width = ::wcwidth(text[0]);
  if (cell.wide && width != 2) {
    // Drawn two columns wide by the terminal, one by ncurses' count: an overlay.
    text[0] = L' ';
    attributes |= A_INVIS;
  } else if (!cell.wide && width != 1) {
    text[0] = L'?';
  }
  cchar_t character;
  ::setcchar(&character, text, attributes, pair, nullptr);
  ::mvwadd_wch(stdscr, row, column, &character);
  if (cell.wide && width != 2) ::mvwadd_wch(stdscr, row, column + 1, &character);
}

bool TerminalFrontEnd::followCursor(const ScreenModel& model) {
  int row = model.cursorRow();
  int column = model.cursorColumn();
  // After a character in the last column the cursor stands at the next row's start.
  if (model.wrapPending() && row < kTextRows) {
    ++row;
    column = 1;
  }
  const bool moved = row - 1 != cursorRow_ || column - 1 != cursorColumn_;
  cursorRow_ = row - 1;
  cursorColumn_ = column - 1;
  return moved;
}

void TerminalFrontEnd::placeCursor(const ScreenModel& model, bool whole) {
  const bool moved = followCursor(model);
  ::wmove(stdscr, cursorRow_, cursorColumn_);
  // A hidden cursor that has not moved stays wherever the update left it; overlays go
  // back to where ncurses believes the cursor is.
  const bool place = model.cursorVisible() || moved || whole || !overlays_.empty();
  ::leaveok(stdscr, place ? FALSE : TRUE);
}

// Shows or hides the cursor. ncurses hid it once at the start and is never asked again,
// so that its strings go out with the rest of a frame.
void TerminalFrontEnd::showCursor(bool visible, std::string& out) {
  const int shown = visible ? 1 : 0;
  if (shown == cursorShown_) return;
  out += ::tigetstr(visible ? "cnorm" : "civis");
  cursorShown_ = shown;
}

// The ANSI attributes of a colour code, changing only what differs from those in effect.
void TerminalFrontEnd::paintAttributes(int colour, std::string& out) {
  if (colour == paintColour_) return;
  const int others = kColourReverse | kColourBlink;
  if (paintColour_ >= 0 && (paintColour_ & others) == (colour & others)) {
    out += "\x1B[3" + std::to_string(kAnsiColours[colour & 7]) + "m";
  } else {
    out += "\x1B[0";
    if (colour & kColourReverse) out += ";7";
    if (colour & kColourBlink) out += ";5";
    out += ";3" + std::to_string(kAnsiColours[colour & 7]) + ";40m";
  }
  paintColour_ = colour;
}

// Sends the changed cells straight to the terminal in one write: the cursor goes to a
// cell only when the last glyph did not end there, the attributes change only when they
// differ, and the cursor is placed only when it shows or has moved.
void TerminalFrontEnd::paintChanges(const std::vector<CellChange>& changes,
                                    const ScreenModel& model) {
  const char* address = ::tigetstr("cup");
  const std::vector<TerminalRow>& rows = shown_->rows();
  std::string out;
  int clearedRow = -1;
  for (const CellChange& change : changes) {
    const TerminalCell& cell = *change.cell;
    if (change.row == clearedRow) continue;
    if (change.row != paintRow_ || change.column != paintColumn_) {
      out += ::tiparm(address, change.row, change.column);
    }
    // Blanks up to the end of the row are cleared, as ncurses clears them: the row then
    // looks and reads the same as after a whole draw.
    const TerminalRow& row = rows[change.row];
    if (clearsInColour_ &&
        std::all_of(row.begin() + change.column, row.end(),
                    [](const TerminalCell& rest) { return rest == TerminalCell{}; })) {
      paintAttributes(7, out);
      out += "\x1B[K";
      paintRow_ = change.row;
      paintColumn_ = change.column;
      clearedRow = change.row;
      continue;
    }
    paintAttributes(cell.colour, out);
    const std::uint32_t codePoint = firstCodePoint(cell.glyph);
    if (!cell.wide && ::wcwidth(static_cast<wchar_t>(codePoint)) != 1) {
      out += '?';  // a glyph this terminal might not draw one column wide
    } else {
      out += cell.glyph;
    }
    paintRow_ = change.row;
    paintColumn_ = change.column + (cell.wide ? 2 : 1);
    // Past the last column the terminal's cursor waits to wrap: a place of its own.
    if (paintColumn_ >= kTextColumns) paintRow_ = -1;
  }
  const bool moved = followCursor(model);
  if ((model.cursorVisible() || moved) &&
      (cursorRow_ != paintRow_ || cursorColumn_ != paintColumn_)) {
    out += ::tiparm(address, cursorRow_, cursorColumn_);
    paintRow_ = cursorRow_;
    paintColumn_ = cursorColumn_;
  }
  showCursor(model.cursorVisible(), out);
  if (!out.empty()) writeAll(STDOUT_FILENO, out);
}

void TerminalFrontEnd::writeOverlays(std::string& out) const {
  if (overlays_.empty()) return;
  const char* address = ::tigetstr("cup");
  for (const Overlay& overlay : overlays_) {
    out += ::tiparm(address, overlay.row, overlay.column);
    const int colour = overlay.cell.colour;
    out += "\x1B[0";
    if (colour & kColourReverse) out += ";7";
    if (colour & kColourBlink) out += ";5";
    if (colours_) out += ";3" + std::to_string(kAnsiColours[colour & 7]) + ";40";
    out += 'm';
    out += overlay.cell.glyph;
  }
  out += "\x1B[0m";
  out += ::tiparm(address, cursorRow_, cursorColumn_);
}

// ncurses reads the special keys' sequences; every other byte goes through the key
// decoder, which keeps a character cut across reads until its last byte comes.
bool TerminalFrontEnd::readKeys(ScreenModel& model) {
  if (!active_) return false;
  bool queued = false;
  ::nodelay(stdscr, TRUE);
  for (int code; (code = ::wgetch(stdscr)) != ERR;) {
    if (code >= KEY_MIN) {
      queued |= takeEvent(model, translateKey(true, static_cast<std::uint32_t>(code)));
      continue;
    }
    const char byte = static_cast<char>(code);
    for (const KeyEvent& event : decoder_.feed(std::string_view(&byte, 1), monotonicMicros())) {
      queued |= takeEvent(model, event);
    }
  }
  for (const KeyEvent& event : decoder_.expire(monotonicMicros()))
    queued |= takeEvent(model, event);
  return queued;
}

// Gives whether the event queued a key.
bool TerminalFrontEnd::takeEvent(ScreenModel& model, const KeyEvent& event) {
  switch (event.kind) {
    case KeyEvent::Kind::Key:
      model.pushKey(event.key);
      return true;
    case KeyEvent::Kind::Refused:
      beep();
      // A character Shift-JIS cannot hold goes on to the line input, which names it.
      if (event.key.empty()) break;
      model.pushKey(std::string(kUnsavableKeyPrefix) + event.key);
      return true;
    case KeyEvent::Kind::Resized:
      redrawNeeded_ = true;
      tooSmallShown_ = false;
      ::clearok(curscr, TRUE);
      ::werase(stdscr);
      render(model);
      break;
    case KeyEvent::Kind::Ignored:
      break;
  }
  return false;
}

// Waits for the terminal's input, a signal or a resize, up to `micros` (none with
// kUntilKey).
void TerminalFrontEnd::waitForInput(long micros) {
  if (micros == 0) return;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const timespec timeout{micros / 1'000'000, (micros % 1'000'000) * 1000};
  if (::ppoll(&input, 1, micros == kUntilKey ? nullptr : &timeout, endSignals_.waitMask()) > 0 &&
      (input.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    // The terminal has gone: nobody can type any more.
    EndSignals::raise(SIGHUP);
  }
}

void TerminalFrontEnd::throwIfTerminated() const {
  EndSignals::throwIfRaised();
}

void TerminalFrontEnd::waitForKeys(ScreenModel& model, long timeoutMicros) {
  throwIfTerminated();
  if (readKeys(model)) return;
  // A key cut short waits no longer than until it is given up.
  if (const long long expiry = decoder_.expiresAt(); expiry >= 0) {
    const long long left = std::max(expiry - monotonicMicros(), 1LL);
    if (timeoutMicros == kUntilKey || left < timeoutMicros) timeoutMicros = static_cast<long>(left);
  }
  waitForInput(timeoutMicros);
  throwIfTerminated();
  readKeys(model);
}

void TerminalFrontEnd::idle(ScreenModel& model, long micros) {
  const long long deadline = monotonicMicros() + micros;
  for (;;) {
    throwIfTerminated();
    readKeys(model);
    const long long left = deadline - monotonicMicros();
    if (left <= 0) return;
    waitForInput(static_cast<long>(left));
  }
}

// A key found in typed-ahead bytes and how many bytes it took; no value while the key
// is unfinished.
struct TypedKey {
  std::size_t length;
  KeyEvent event;
};

// What an xterm sends for the special keys, after ESC: cursor keys in normal and in
// application mode, the editing keys and the function keys.
struct EscapeKey {
  std::string_view sequence;
  std::string_view key;
};

const EscapeKey kEscapeKeys[] = {
    {"[A", kKeyUp},      {"OA", kKeyUp},      {"[B", kKeyDown},    {"OB", kKeyDown},
    {"[C", kKeyRight},   {"OC", kKeyRight},   {"[D", kKeyLeft},    {"OD", kKeyLeft},
    {"[H", kKeyHome},    {"OH", kKeyHome},    {"[1~", kKeyHome},   {"[7~", kKeyHome},
    {"[F", kKeyEnd},     {"OF", kKeyEnd},     {"[4~", kKeyEnd},    {"[8~", kKeyEnd},
    {"[2~", kKeyInsert}, {"[3~", kKeyDelete}, {"[5~", kKeyPageUp}, {"[6~", kKeyPageDown},
    {"OP", kKeyF1},      {"OQ", kKeyF2},      {"OR", kKeyF3},      {"OS", kKeyF4},
    {"[11~", kKeyF1},    {"[12~", kKeyF2},    {"[13~", kKeyF3},    {"[14~", kKeyF4},
    {"[15~", kKeyF5},    {"[17~", kKeyF6},    {"[18~", kKeyF7},    {"[19~", kKeyF8},
    {"[20~", kKeyF9},    {"[21~", kKeyF10},   {"[23~", kKeyF11},   {"[24~", kKeyF12},
    {"OM", "\r"},  // Enter on the keypad
};

bool inRange(char byte, int low, int high) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= low && value <= high;
}

// An escape sequence from bytes[pos] (ESC): "ESC [" with parameters and a final byte,
// "ESC O" and one byte, or ESC alone when another byte follows.
std::optional<TypedKey> escapeAt(std::string_view bytes, std::size_t pos) {
  if (pos + 1 >= bytes.size()) return std::nullopt;
  std::size_t end = pos + 2;
  if (bytes[pos + 1] == 'O') {
    ++end;
  } else if (bytes[pos + 1] == '[') {
    while (end < bytes.size() && inRange(bytes[end], 0x20, 0x3F)) ++end;
    ++end;
  } else {
    return TypedKey{1, keyOf("\x1B")};
  }
  if (end > bytes.size()) return std::nullopt;
  const std::string_view sequence = bytes.substr(pos + 1, end - pos - 1);
  for (const EscapeKey& escape : kEscapeKeys) {
    if (escape.sequence == sequence) return TypedKey{end - pos, keyOf(escape.key)};
  }
  return TypedKey{end - pos, {}};
}

// A UTF-8 character from bytes[pos]; a byte that cannot start or continue one is
// skipped on its own.
std::optional<TypedKey> characterAt(std::string_view bytes, std::size_t pos) {
  const Utf8Char decoded = decodeUtf8(bytes.substr(pos));
  if (decoded.status == Utf8Char::Status::Incomplete) return std::nullopt;
  if (decoded.status == Utf8Char::Status::Invalid) return TypedKey{1, {}};
  return TypedKey{decoded.length, translateKey(false, decoded.codePoint)};
}

}  // namespace

KeyEvent translateKey(bool functionKey, std::uint32_t code) {
  if (functionKey) return translateFunctionKey(code);
  if (code == 0) return {};  // a lone zero byte would read as the start of a special key
  if (code == 0x7F || code == 0x08) return keyOf("\b");
  if (code == '\n' || code == '\r') return keyOf("\r");
  if (code < 0x80) return keyOf(std::string(1, static_cast<char>(code)));
  std::string sjis;
  if (!codePointToSjis(static_cast<char32_t>(code), sjis)) {
    std::string character;
    appendUtf8(character, static_cast<char32_t>(code));
    return {KeyEvent::Kind::Refused, character};
  }
  return keyOf(sjis);
}

int takeCursorReport(std::string& bytes) {
  for (std::size_t start = bytes.find("\x1B["); start != std::string::npos;
       start = bytes.find("\x1B[", start + 1)) {
    std::size_t pos = start + 2;
    int row = 0;
    int column = 0;
    const auto digits = [&](int& value) {
      const std::size_t first = pos;
      while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9' && value < 10000) {
        value = value * 10 + (bytes[pos++] - '0');
      }
      return pos > first;
    };
    if (!digits(row) || pos >= bytes.size() || bytes[pos++] != ';') continue;
    if (!digits(column) || pos >= bytes.size() || bytes[pos++] != 'R') continue;
    bytes.erase(start, pos - start);
    return column;
  }
  return 0;
}

std::vector<KeyEvent> takeTypedAhead(std::string& bytes) {
  std::vector<KeyEvent> events;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::optional<TypedKey> typed =
        bytes[pos] == '\x1B' ? escapeAt(bytes, pos) : characterAt(bytes, pos);
    if (!typed) break;
    if (typed->event.kind != KeyEvent::Kind::Ignored) events.push_back(typed->event);
    pos += typed->length;
  }
  bytes.erase(0, pos);
  return events;
}

std::unique_ptr<FrontEnd> makeTerminalFrontEnd() {
  return std::make_unique<TerminalFrontEnd>();
}

}  // namespace mixdesk
