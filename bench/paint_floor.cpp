// The paint floor of a whole seat change: the fewest bytes a terminal needs to show the
// same frames, counted on the scripted console with the keys bench/run types (a class
// of 56, 13 front requesters, everybody revealed one by one). Every frame sends the
// cells that differ from the frame before, each run of them after one cursor address,
// with an attribute change only where the colour changes, blanks to the end of a row
// as one line clear; the cursor is addressed only where it shows and is not already.
// Prints the bytes and the frames that sent any.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/program_state.h"
#include "frontends/scripted_front_end.h"
#include "frontends/terminal_cells.h"
#include "seatchange/seat_change.h"
#include "services/clock.h"
#include "support/class_files.h"
#include "support/work_directory.h"

namespace {

constexpr int kStudents = 56;
constexpr int kFront = 13;

std::size_t addressBytes(int row, int column) {
  return ("\x1B[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H").size();
}

class PaintCounter : public mixdesk::ScriptedFrontEnd {
 public:
  void render(mixdesk::ScreenModel& model) override {
    const std::vector<mixdesk::TerminalRow> rows = mixdesk::renderCells(model, {false, true});
    std::size_t bytes = shown_.empty() ? 7 : 0;  // ESC [ H ESC [ 2 J at the first
    if (shown_.empty()) shown_.resize(mixdesk::kTextRows);
    int row = -1, column = -1, colour = -1;
    for (int r = 0; r < mixdesk::kTextRows; ++r) {
      int blankFrom = mixdesk::kTextColumns;
      while (blankFrom > 0 && rows[r][blankFrom - 1] == mixdesk::TerminalCell{}) --blankFrom;
      for (int c = 0; c < mixdesk::kTextColumns; ++c) {
        const mixdesk::TerminalCell& cell = rows[r][c];
        if (cell.glyph.empty() || cell == shown_[r][c]) continue;
        if (r != row || c != column) bytes += addressBytes(r, c);
        if (c >= blankFrom) {
          if (colour != 7) bytes += colour >= 0 && (colour & 24) == 0 ? 5 : 10;
          colour = 7;
          bytes += 3;  // ESC [ K
          row = r;
          column = c;
          break;
        }
        if (cell.colour != colour) {
          const bool sameKind = colour >= 0 && (colour & 24) == (cell.colour & 24);
          bytes += sameKind ? 5 : 10 + ((cell.colour & 8) ? 2 : 0) + ((cell.colour & 16) ? 2 : 0);
          colour = cell.colour;
        }
        bytes += cell.glyph.view().size();
        row = r;
        column = c + (cell.wide ? 2 : 1);
      }
    }
    if (model.cursorVisible() != cursorShown_) bytes += 6;
    cursorShown_ = model.cursorVisible();
    if (cursorShown_ && (model.cursorRow() - 1 != row || model.cursorColumn() - 1 != column)) {
      bytes += addressBytes(model.cursorRow() - 1, model.cursorColumn() - 1);
    }
    shown_ = rows;
    total_ += bytes;
    frames_ += bytes > 0;
    model.markSeen();
  }
  // Each wait gets the keys bench/run sends in one write, as the terminal's reads do.
  void waitForKeys(mixdesk::ScreenModel& model, long timeout) override {
    const std::size_t count = next_ < groups_.size() ? groups_[next_++] : 1;
    for (std::size_t k = 0; k < count; ++k) mixdesk::ScriptedFrontEnd::waitForKeys(model, timeout);
  }
  void send(const std::string& keys) {
    type(keys);
    groups_.push_back(keys.size());
  }
  std::size_t total_ = 0;
  int frames_ = 0;

 private:
  std::vector<mixdesk::TerminalRow> shown_;
  bool cursorShown_ = false;
  std::vector<std::size_t> groups_;
  std::size_t next_ = 0;
};

}  // namespace

int main() {
  using namespace mixdesk::testing;
  setenv("MIXDESK_STEP_US", "0", 1);
  char dir[] = "/tmp/mixdesk-paint-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
  mixdesk::setClockForTesting([] { return mixdesk::ClockReading{2026, 4, 1, 9, 0, 0, 0}; });
  writeBytes("MIXDESK.CFG", layoutFileBytes(1));
  writeBytes("SEITO.DAT", rosterFileBytes(numberedClass(kStudents, "STUDENT ", "S")));
  PaintCounter frontEnd;
  mixdesk::Console console{frontEnd, 1};
  frontEnd.send(std::to_string(kFront) + "\r");
  for (int k = 1; k <= kStudents; ++k) {
    frontEnd.send(std::to_string(k) + "\r");
    frontEnd.send("y");
    frontEnd.send("x");
  }
  frontEnd.send(" ");
  mixdesk::ProgramState state;
  try {
    mixdesk::seatChange(console, state);
  } catch (const mixdesk::ScriptEnded&) {
  }
  std::printf("%zu %d\n", frontEnd.total_, frontEnd.frames_);
  for (const char* name : {"MIXDESK.CFG", "SEITO.DAT", "ZASEKI.DAT", "ZASEKI.JSONL"}) unlink(name);
  chdir("/");
  rmdir(dir);
  return 0;
}
