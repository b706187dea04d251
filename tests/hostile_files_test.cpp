// Hostile layout and roster files met by the whole chain of screens from the title on
// real files: each gives the values the reader makes of it or the fatal-error report
// with its code, and no file the program only reads is changed by the run.
//
// Known answers: the fatal errors' codes are the console's (services/fatal.h); the values
// read follow the readers' rules as each case says; the files are compared with themselves
// before the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "journal/journal_record.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "seatchange/board.h"
#include "services/sequential_file.h"
#include "support/chain_run.h"
#include "support/class_files.h"
#include "support/screen_cells.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using namespace std::string_literals;
using hostile::layoutText;
using hostile::Outcome;
using hostile::readBytes;
using hostile::rosterText;
using hostile::snapshot;
using hostile::writeBytes;

constexpr std::size_t kMegabytes = 1 << 20;
constexpr const char* kReportFileName = "ZASEKI.DAT";
constexpr int kReportBytes = 1820;
const std::string kValidLayout = layoutText("7");
const std::string kValidRoster = rosterText(3);
const std::string kNewCounterLine = "8\r\n";

// How a run of the seat change keys ends.
const Outcome kFinished{0, Screen::SeatChange, true};
const Outcome kToSettings{0, Screen::SettingsMenu, false};
Outcome failedWith(int code) {
  return Outcome{code, Screen::SeatChange, false};
}

std::string randomBytes(unsigned seed, std::size_t size) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// The text with a NUL byte before and after every byte but CR and LF.
std::string withNuls(const std::string& text) {
  std::string out;
  for (char byte : text) {
    out += (byte == '\r' || byte == '\n') ? std::string(1, byte) : "\0"s + byte + "\0"s;
  }
  return out;
}

// The layout text with the entry of one seat (its line seat + 2) replaced.
std::string withEntry(std::string layout, int seat, const std::string& entry) {
  std::size_t start = 0;
  for (int line = 0; line < seat + 1; ++line) start = layout.find("\r\n", start) + 2;
  return layout.replace(start, layout.find("\r\n", start) - start, entry);
}

std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

std::string rosterOf(const std::string& count, const std::vector<std::string>& records) {
  std::string text = count + "\r\n";
  for (const std::string& record : records) text += record + "\r\n";
  return text;
}

// One run of the keys from the title in a fresh directory holding the files.
struct ProgramRun {
  using Files = std::map<std::string, std::string>;
  ProgramRun(const Files& files, const std::string& keys) {
    for (const auto& [name, bytes] : files) writeBytes(name, bytes);
    before = snapshot();
    outcome = hostile::runChain(sc, *state, keys);
    after = snapshot();
  }
  std::string screen() const { return sc.console.model().dumpText(); }
  bool showsCode() const {
    return screen().find("(ERR=" + std::to_string(outcome.code) + ")") != std::string::npos;
  }
  // The files are as they were, except the three a finished seat change writes: the
  // layout file in its 57 lines, one report and one journal line.
  void expectOnlyTheSeatChangeWrote() const {
    Files kept = after;
    if (outcome.ended) {
      const std::string& layout = after.at(kLayoutFileName);
      EXPECT_EQ(std::count(layout.begin(), layout.end(), '\n'), 57);
      EXPECT_TRUE(layout.ends_with("\r\n"));
      EXPECT_EQ(after.at(kReportFileName).size(), kReportBytes);
      const std::string& journal = after.at(kJournalFileName);
      EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 1);
      kept.erase(kReportFileName);
      kept.erase(kJournalFileName);
      kept[kLayoutFileName] = before.at(kLayoutFileName);
    }
    EXPECT_TRUE(kept == before) << "a file changed that the run only reads";
  }

  hostile::WorkDirectory directory;
  hostile::FixedClock clock;
  ScriptedConsole sc;
  std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
  Files before, after;
  Outcome outcome;
};

ProgramRun seatChangeOn(const std::string& layout, const std::string& roster) {
  return ProgramRun({{kLayoutFileName, layout}, {kRosterFileName, roster}},
                    hostile::kSeatChangeKeys);
}

TEST(HostileFiles, LayoutFiles) {
  struct Case {
    const char* comment;
    std::string layout;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      // NUL bytes are dropped: an item of NULs alone has no digit and is 0; nothing follows
      {"only NUL bytes", std::string(1000, '\0'), failedWith(kErrInputPastEnd)},
      // NULs inside every item leave the numbers as they were
      {"NULs around every byte", withNuls(kValidLayout), kFinished},
      // no digit in any item: all 57 are 0, and a counter of 0 means no layout yet
      {"no digits at all", lines(57, "x"), kToSettings},
      // a 0x1A is the end of the file: the 11th item is read past it
      {"0x1A after ten lines", kValidLayout.substr(0, 39) + "\x1A" + kValidLayout.substr(39),
       failedWith(kErrInputPastEnd)},
      // whatever follows the 57th item is never read
      {"0x1A and garbage after the 57th item", kValidLayout + "\x1A\xFF\x00junk"s, kFinished},
      {"empty file", "", failedWith(kErrInputPastEnd)},
      {"56 items", kValidLayout.substr(0, kValidLayout.size() - 4), failedWith(kErrInputPastEnd)},
      // a number of a million digits lies far beyond single precision
      {"megabytes of digits", "1" + std::string(kMegabytes, '0') + "\r\n" + kValidLayout,
       failedWith(kErrOverflow)},
      // a fraction that small is nearest to 0: no layout saved yet
      {"megabytes of fraction digits", "." + std::string(kMegabytes, '0') + "1\r\n" + kValidLayout,
       kToSettings},
      {"megabytes of letters", std::string(kMegabytes, 'Q') + "\r\n" + kValidLayout, kToSettings},
      {"megabytes of blanks before the first item", std::string(kMegabytes, ' ') + kValidLayout,
       kFinished},
      {"megabytes of hexadecimal digits", "&H" + std::string(kMegabytes, 'F') + "\r\n",
       failedWith(kErrOverflow)},
      {"counter 1E+39 beyond single precision", layoutText("1E+39"), failedWith(kErrOverflow)},
      {"counter with a type mark that does not fit", layoutText("1.5%"),
       failedWith(kErrTypeMismatch)},
      {"entry 1E+39", withEntry(kValidLayout, 40, "1E+39"), failedWith(kErrOverflow)},
      // entries that name no seat leave every seat open
      {"entries 1E+30, -1E+30, 61 and 6.5",
       withEntry(withEntry(withEntry(withEntry(kValidLayout, 0, "1E+30"), 1, "-1E+30"), 55, "61"),
                 6, "6.5"),
       kFinished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    const ProgramRun run = seatChangeOn(c.layout, kValidRoster);
    EXPECT_EQ(run.outcome, c.outcome) << "code " << run.outcome.code;
    run.expectOnlyTheSeatChangeWrote();
    if (run.outcome.code != 0) {
      EXPECT_TRUE(run.showsCode()) << run.screen();
    }
    if (run.outcome.ended) {
      EXPECT_TRUE(run.after.at(kLayoutFileName).starts_with(kNewCounterLine));
    }
  }
}

TEST(HostileFiles, HugeCountersAreCarriedOnAsTheyAre) {
  struct Case {
    const char* comment;
    std::string counter;
    std::string written;
  };
  const std::vector<Case> cases = {
      // 1E+30 + 1 is 1E+30 again in single precision
      {"1E+30", "1E+30", "1E+30"},
      {"-1E+30", "-1E+30", "-1E+30"},
      {"61", "61", "62"},
      {"a fraction", "2.5", "3.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    const ProgramRun run = seatChangeOn(layoutText(c.counter), kValidRoster);
    ASSERT_EQ(run.outcome, kFinished) << "code " << run.outcome.code;
    EXPECT_EQ(run.after.at(kLayoutFileName), layoutText(c.written));
  }
}

TEST(HostileFiles, RandomBytesNeverCrashAndChangeNothing) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    const std::string bytes = randomBytes(seed, 64 + seed * 97);
    // As the layout: short items of random bytes mostly stop the reading.
    const ProgramRun layoutRun = seatChangeOn(bytes, kValidRoster);
    const std::set<int> layoutCodes = {0, kErrInputPastEnd, kErrOverflow, kErrTypeMismatch};
    EXPECT_TRUE(layoutCodes.count(layoutRun.outcome.code)) << layoutRun.outcome.code;
    // As the roster behind a valid layout; counts above 60 are refused with error 5.
    const ProgramRun rosterRun = seatChangeOn(kValidLayout, bytes);
    const std::set<int> rosterCodes = {0, kErrInputPastEnd, kErrOverflow, kErrTypeMismatch,
                                       kErrIllegalArgument};
    EXPECT_TRUE(rosterCodes.count(rosterRun.outcome.code)) << rosterRun.outcome.code;
    if (layoutRun.outcome.code != 0) {
      EXPECT_TRUE(layoutRun.showsCode());
    }
    if (rosterRun.outcome.code != 0) {
      EXPECT_TRUE(rosterRun.showsCode());
    }
    layoutRun.expectOnlyTheSeatChangeWrote();
    rosterRun.expectOnlyTheSeatChangeWrote();
  }
}

TEST(HostileFiles, RosterFiles) {
  const std::string longName(1 << 20, 'L');
  struct Case {
    const char* comment;
    std::string roster;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      // an item of NULs alone is a count of 0: an empty class, which is seated at once
      {"only NUL bytes", std::string(1000, '\0'), kFinished},
      // NULs are dropped inside quoted names as well
      {"NULs around every byte", withNuls(kValidRoster), kFinished},
      {"0x1A inside the second student",
       kValidRoster.substr(0, 20) + "\x1A" + kValidRoster.substr(20), failedWith(kErrInputPastEnd)},
      {"fewer students than counted", rosterOf("4", {"\"A\",\"a\"", "\"B\",\"b\""}),
       failedWith(kErrInputPastEnd)},
      // the roster holds at most 60 students: a larger count is refused before any name
      {"count 61", rosterOf("61", {}), failedWith(kErrIllegalArgument)},
      {"count 1E+30", rosterOf("1E+30", {}), failedWith(kErrIllegalArgument)},
      {"count 1E+39", rosterOf("1E+39", {}), failedWith(kErrOverflow)},
      // a count of 0 or below is an empty class
      {"count -1E+30", rosterOf("-1E+30", {"\"A\",\"a\""}), kFinished},
      {"count without digits", rosterOf("none", {"\"A\",\"a\""}), kFinished},
      {"names a megabyte long",
       rosterOf("2", {"\"" + longName + "\",\"" + longName + "\"", longName + "," + longName}),
       kFinished},
      {"a count a megabyte long", rosterOf(std::string(1 << 20, '0') + "1", {"\"A\",\"a\""}),
       kFinished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    const ProgramRun run = seatChangeOn(kValidLayout, c.roster);
    EXPECT_EQ(run.outcome, c.outcome) << "code " << run.outcome.code;
    run.expectOnlyTheSeatChangeWrote();
    if (run.outcome.code != 0) {
      EXPECT_TRUE(run.showsCode()) << run.screen();
    }
  }
}

TEST(HostileFiles, InvalidShiftJisNamesAreKeptAndCutToTheirFields) {
  // Full names and display names of bytes that are no Shift-JIS text.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"\x81", "\xFF\xFE\x80\xA0\xFD"},           // lone lead byte; bytes that begin nothing
      {"\x81\x20\x81", "ABCD\x82"},               // a lead byte before a blank; one at the end
      {"\x1B[2J\x1B]0;x\x07", "ABCDE\x81\x40X"},  // terminal controls; a cut before a pair
      {"A\r\nB", "\x0C\x08\x7F\x00Z"s},           // a line end and controls inside the quotes
      {"\xF0\x40\xFC\xFC", "\x9F"},               // user-defined characters; a lead byte alone
  };
  std::vector<std::string> records;
  for (const auto& [full, display] : names)
    records.push_back("\"" + full + "\",\"" + display + "\"");
  const ProgramRun run =
      seatChangeOn(kValidLayout, rosterOf(std::to_string(names.size()), records));
  ASSERT_EQ(run.outcome, kFinished) << "code " << run.outcome.code << run.screen();
  run.expectOnlyTheSeatChangeWrote();
  const std::string report = run.after.at(kReportFileName);
  for (std::size_t k = 1; k <= names.size(); ++k) {
    std::string display = names[k - 1].second;
    std::erase(display, '\0');  // dropped by the reader
    EXPECT_EQ(run.state->fullName[k], names[k - 1].first) << k;
    EXPECT_EQ(run.state->displayName[k], display) << k;
    EXPECT_NE(report.find(fieldOf(display)), std::string::npos) << k;
  }
}

TEST(HostileFiles, AQuoteInsideANameEndsIt) {
  const ProgramRun run = seatChangeOn(kValidLayout, rosterOf("1", {"\"A\"B\",\"C\""}));
  ASSERT_EQ(run.outcome, kFinished);
  EXPECT_EQ(run.state->fullName[1], "A");
  EXPECT_EQ(run.state->displayName[1], "B\"");
}

// The board drawn for a layout, left on the screen at the front-seat question.
struct Board : ProgramRun {
  explicit Board(const std::string& layout, int students = 3)
      : ProgramRun({{kLayoutFileName, layout}, {kRosterFileName, rosterText(students)}}, " ") {}
};

TEST(HostileFiles, AFixedSeatMarkedClosedTakesTheRectangleOfTheLastClosedSeat) {
  using testing::gridWith;
  using testing::planeDifferences;
  // Seats 1 and 2 closed: seat 1 erases its top edge, and its right edge since seat 2
  // counts as closed; fixed seat 2 has no rectangle of its own and erases seat 1's
  // again, with its left edge, since seat 1 is closed.
  const Board both(withEntry(withEntry(kValidLayout, 1, "1"), 2, "2"));
  EXPECT_EQ(both.outcome.code, 0);
  const auto expected = gridWith({{120, 72, 200, 72}, {200, 72, 200, 104}, {120, 72, 120, 104}}, 0);
  EXPECT_EQ(planeDifferences(both.sc.console.model(), expected), "");
  EXPECT_EQ(both.state->seatLabel[2], std::string(kClosedSeatLabel));
  // Seat 2 alone: before any other call the rectangle is the point (0, 0), erased again.
  const Board alone(withEntry(kValidLayout, 2, "2"));
  EXPECT_EQ(planeDifferences(alone.sc.console.model(), gridWith({}, 0)), "");
}

TEST(HostileFiles, AFixedSeatMarkedClosedIsNeverGivenOut) {
  // 54 students for the 54 seats left: every seat but 1 and 2 is taken.
  const ProgramRun run =
      seatChangeOn(withEntry(withEntry(kValidLayout, 1, "1"), 2, "2"), rosterText(54));
  ASSERT_EQ(run.outcome, kFinished) << "code " << run.outcome.code;
  std::set<float> seats(run.state->seatOf.begin() + 1, run.state->seatOf.begin() + 55);
  EXPECT_EQ(seats.size(), 54u);
  EXPECT_FALSE(seats.count(1) || seats.count(2));
}

TEST(HostileFiles, EntriesNamingOtherSeatsKeepThoseSeatsOutOfTheDraw) {
  // Fixed seat 10 names seat 20 and seat 5 names seat 0: all four show open, but seats 0
  // and 20 are never given out; the 54 students take every other seat.
  const std::string layout = withEntry(withEntry(kValidLayout, 10, "20"), 5, "0");
  const Board board(layout);
  EXPECT_EQ(testing::planeDifferences(board.sc.console.model(), testing::gridWith({}, 0)), "");
  for (int seat : {0, 5, 10, 20}) {
    EXPECT_EQ(board.state->seatLabel[seat], std::string(kOpenSeatLabel)) << seat;
  }
  const ProgramRun run = seatChangeOn(layout, rosterText(54));
  ASSERT_EQ(run.outcome, kFinished) << "code " << run.outcome.code;
  std::set<float> seats(run.state->seatOf.begin() + 1, run.state->seatOf.begin() + 55);
  EXPECT_EQ(seats.size(), 54u);
  EXPECT_FALSE(seats.count(0) || seats.count(20));
  EXPECT_TRUE(seats.count(5) && seats.count(10));
  EXPECT_EQ(run.state->seatLabel[0], std::string(kOpenSeatLabel));
  // The entries are written back as they were read.
  EXPECT_EQ(run.after.at(kLayoutFileName), withEntry(withEntry(layoutText("8"), 10, "20"), 5, "0"));
}

TEST(HostileFiles, AFileThatIsADirectory) {
  struct Case {
    const char* comment;
    const char* directoryName;
    std::string keys;
    Screen failingScreen;
  };
  const std::vector<Case> cases = {
      {"layout read at the seat change", kLayoutFileName, hostile::kSeatChangeKeys,
       Screen::SeatChange},
      {"roster read at the seat change", kRosterFileName, hostile::kSeatChangeKeys,
       Screen::SeatChange},
      {"report appended at the end of the seat change", kReportFileName, hostile::kSeatChangeKeys,
       Screen::SeatChange},
      {"layout saved by the editor", kLayoutFileName, hostile::kLayoutSaveKeys,
       Screen::LayoutEditor},
      {"roster saved by the roster entry", kRosterFileName, hostile::kRosterSaveKeys,
       Screen::RosterEntry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    hostile::WorkDirectory directory;
    writeBytes(kLayoutFileName, kValidLayout);
    writeBytes(kRosterFileName, kValidRoster);
    hostile::fs::remove(c.directoryName);
    hostile::fs::create_directory(c.directoryName);
    const auto before = snapshot();
    ScriptedConsole sc;
    auto state = std::make_unique<ProgramState>();
    const Outcome outcome = hostile::runChain(sc, *state, c.keys);
    EXPECT_EQ(outcome, (Outcome{kErrPathAccess, c.failingScreen, false}));
    EXPECT_NE(sc.console.model().dumpText().find("(ERR=75)"), std::string::npos);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_TRUE(hostile::fs::is_empty(c.directoryName));
  }
}

TEST(HostileFiles, AFileWithoutReadPermission) {
  for (const char* name : {kLayoutFileName, kRosterFileName}) {
    SCOPED_TRACE(name);
    hostile::WorkDirectory directory;
    writeBytes(kLayoutFileName, kValidLayout);
    writeBytes(kRosterFileName, kValidRoster);
    hostile::fs::permissions(name, hostile::fs::perms::owner_write);
    const auto before = snapshot();
    const int code = hostile::runAsNobody([] {
      ScriptedConsole sc;
      auto state = std::make_unique<ProgramState>();
      const Outcome outcome = hostile::runChain(sc, *state, hostile::kSeatChangeKeys);
      const bool reported = sc.console.model().dumpText().find("(ERR=") != std::string::npos;
      return reported && outcome.last == Screen::SeatChange ? outcome.code : 0;
    });
    if (code == hostile::kCannotDropPrivileges) GTEST_SKIP() << "cannot run as user nobody";
    EXPECT_EQ(code, kErrPathAccess);
    EXPECT_TRUE(snapshot() == before);
  }
}

}  // namespace
}  // namespace mixdesk
