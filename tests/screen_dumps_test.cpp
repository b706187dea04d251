// Whole-screen dumps of the screens a teacher meets most, as tmux and libvterm keep
// theirs: the text of every row (in UTF-8), the colour code of every cell and a digest
// of the graphics plane, compared with the dumps kept in tests/fixtures/screens. A
// change anywhere on one of these screens shows as a failing dump with the rows that
// differ. The dumps were made by this program (at commit 8326f7b) and checked by eye
// against the screens in tmux; MIXDESK_WRITE_DUMPS=1 writes them anew after a change that
// is meant.
//
// Known answers: the dumps in tests/fixtures/screens were made by this program
// (MIXDESK_WRITE_DUMPS=1, commit 8326f7b) and read by eye: a stored run, which catches a
// change, not a screen wrong from the start.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "support/chain_run.h"

namespace mixdesk::hostile {
namespace {

const std::string kDumps = MIXDESK_SOURCE_DIR "/tests/fixtures/screens/";

// The dump: 25 rows of text, a blank line, 25 rows of colours (one character a cell,
// 0-9 then a-v for the codes 0..31), a blank line, the graphics plane's digest.
std::string dumpOf(const ScreenModel& model) {
  std::ostringstream dump;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string bytes;
    for (int column = 1; column <= kTextColumns; ++column) {
      const std::uint8_t byte = model.cell(row, column).byte;
      bytes += static_cast<char>(byte < 0x20 || byte == 0x7F ? '.' : byte);
    }
    std::string text = sjisToUtf8(bytes);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    dump << text << '\n';
  }
  dump << '\n';
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      dump << "0123456789abcdefghijklmnopqrstuv"[model.cell(row, column).colour & 31];
    }
    dump << '\n';
  }
  // FNV-1a over the 640x400 pixels, row by row.
  std::uint64_t digest = 1469598103934665603ull;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; ++x) {
      digest = (digest ^ model.pixel(x, y)) * 1099511628211ull;
    }
  }
  dump << "\ngraphics " << std::hex << digest << '\n';
  return dump.str();
}

struct ScreenCase {
  const char* name;  // the dump's file, without .txt
  int students;      // in SEITO.DAT
  std::set<int> closed;
  const char* keys;   // typed from the title on; the screen is the one left waiting
  bool ends = false;  // the keys end the program, and the dump is the screen it leaves
  friend void PrintTo(const ScreenCase& screen, std::ostream* out) { *out << screen.name; }
};

class ScreenDump : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenDump, MatchesItsKeptDump) {
  const ScreenCase& screen = GetParam();
  WorkDirectory directory;
  FixedClock clock;
  writeBytes(kLayoutFileName, layoutText("5", screen.closed));
  writeBytes(kRosterFileName, rosterText(screen.students));
  ScriptedConsole sc;
  ProgramState state;
  const Outcome outcome = runChain(sc, state, screen.keys);
  ASSERT_EQ(outcome.ended, screen.ends);
  ASSERT_EQ(outcome.code, 0);
  const std::string dump = dumpOf(sc.console.model());
  const std::string path = kDumps + screen.name + ".txt";
  if (std::getenv("MIXDESK_WRITE_DUMPS") != nullptr) {
    std::ofstream(path, std::ios::binary) << dump;
    GTEST_SKIP() << "wrote " << path;
  }
  const std::string kept = readBytes(path);
  std::istringstream keptRows(kept), rows(dump);
  std::string keptRow, row;
  for (int n = 1; std::getline(keptRows, keptRow) && std::getline(rows, row); ++n) {
    EXPECT_EQ(row, keptRow) << screen.name << ", line " << n << " of the dump";
  }
  EXPECT_EQ(dump, kept) << screen.name;
}

// Seats 0..54 closed but those never closed: 21 open seats for 30 students.
std::set<int> closedButFixed() {
  std::set<int> closed;
  for (int seat = 0; seat < 56; ++seat) {
    if (!(seat >= 2 && seat <= 4) && !(seat >= 9 && seat <= 11) && !(seat >= 15 && seat <= 19) &&
        !(seat >= 22 && seat <= 26) && !(seat >= 29 && seat <= 33) && seat != 55) {
      closed.insert(seat);
    }
  }
  return closed;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenDump,
                         ::testing::Values(ScreenCase{"title", 12, {}, ""},
                                           ScreenCase{"menu", 12, {}, "o"},
                                           ScreenCase{"board", 12, {0, 6}, " "},
                                           ScreenCase{"refusal", 30, closedButFixed(), " "},
                                           ScreenCase{"end", 12, {0, 6}, " \r999\r"},
                                           ScreenCase{"credit", 12, {0, 6}, " \r999\r ", true}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace mixdesk::hostile
