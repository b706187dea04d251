// mixdesk show on the scripted console: the board is the one the end of the seat change
// showed, and S swaps two students with the same records as `seat swap`, redrawing
// their cells.
//
// Known answers: the board is compared with the board the seat change's own end showed; the
// records with those `seat swap` writes.
#include "commands/show_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_book.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "support/chain_run.h"
#include "support/journal_class.h"

namespace mixdesk {
namespace {

using testing::readBytes;

std::vector<std::string> boardRows(const Console& console) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 21; ++row) rows.push_back(console.model().rowText(row));
  return rows;
}

// Shows the last seat change of the folder on keys; the rows of the board when the keys
// ran out (or the show ended).
std::vector<std::string> shown(const std::string& keys, bool& ended) {
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  const JournalBook book(lines);
  const SeatChangeEntry* entry = book.find(-1);
  ScriptedConsole sc;
  sc.frontEnd.type(keys);
  ended = false;
  try {
    showSeatChange(sc.console, finalBoardOf(seatingAfterHandChanges(*entry), entry->number),
                   entry->number);
    ended = true;
  } catch (const ScriptEnded&) {
  }
  return boardRows(sc.console);
}

TEST(Show, TheBoardAsTheEndOfTheSeatChangeShowedItAndASwapRecorded) {
  testing::WorkDirectory directory;
  testing::writeBytes(kLayoutFileName, testing::layoutFileBytes(testing::kJournalCounter,
                                                                testing::kJournalClosedSeats));
  testing::writeBytes(kRosterFileName, testing::rosterFileBytes(testing::journalClass()));
  // The seat change up to its ending, which waits for Space: the board as it ended.
  hostile::FixedClock clock;
  ScriptedConsole sc;
  auto state = std::make_unique<ProgramState>();
  std::string keys = testing::kJournalSeatChangeKeys;
  keys.pop_back();
  hostile::runChain(sc, *state, keys);
  const std::vector<std::string> ending = boardRows(sc.console);
  ASSERT_NE(sc.console.model().rowText(22).find("席替えは終了しました"), std::string::npos)
      << sc.console.model().dumpText();

  bool ended = false;
  EXPECT_EQ(shown("", ended), ending);
  EXPECT_FALSE(ended);
  EXPECT_EQ(shown(" ", ended), std::vector<std::string>(21));  // cleared at the end
  EXPECT_TRUE(ended);
  EXPECT_EQ(readJournal(kJournalFileName).size(), 1u);

  // S, 1 and 2: the two cells change places, the journal and the report get the swap.
  const std::string report = readBytes("ZASEKI.DAT");
  const std::vector<std::string> swapped = shown("s1\r2\r", ended);
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_TRUE(lines[1].amendment);
  const JournalRecord& draw = *lines[0].record;
  EXPECT_EQ(lines[1].amendment->moves,
            (std::vector<HandMove>{
                {1, draw.students[0].fullName, draw.students[0].seat, draw.students[1].seat},
                {2, draw.students[1].fullName, draw.students[1].seat, draw.students[0].seat}}));
  EXPECT_EQ(readBytes("ZASEKI.DAT").size(), report.size() + 1820);
  int changedRows = 0;
  for (std::size_t row = 0; row < ending.size(); ++row) changedRows += swapped[row] != ending[row];
  EXPECT_EQ(changedRows, draw.students[0].seat / 7 == draw.students[1].seat / 7 ? 1 : 2);
  // Shown again, the board has the swap.
  EXPECT_EQ(shown("", ended), swapped);
  // 999 or an unknown student changes nothing.
  shown("s999\rs1\r9\r", ended);
  EXPECT_EQ(readJournal(kJournalFileName).size(), 2u);
}

}  // namespace
}  // namespace mixdesk
