// The journal's lines of other kinds: hand changes and cancellations written and read
// back, damaged ones refused with a reason, kinds of a later mixdesk skipped with a note,
// and the seat changes keeping their numbers whatever lines stand between them.
//
// Known answers: the lines are built by this test (tests/support/journal_cases.h's records)
// and read back; the reasons are the journal's English (journal/journal_amendments.cpp),
// found by the field each names.
#include "journal/journal_amendments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_book.h"
#include "journal/journal_reader.h"
#include "support/journal_cases.h"
#include "support/journal_class.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::sjisOf;

JournalAmendment swapOfSeatChange(int number) {
  JournalAmendment swap;
  swap.kind = JournalAmendment::Kind::Moves;
  swap.seatChange = number;
  swap.seatChangeDate = "2024-04-08";
  swap.seatChangeTime = "10:15:42";
  swap.date = "2024-04-09";
  swap.time = "08:01:02";
  swap.moves = {{1, sjisOf(u8"山田太郎"), 10, 17}, {2, "\x86\xA5" + sjisOf(u8"佐藤"), 17, 10}};
  swap.reason = "ドアの近く \"A\"";
  swap.brokenRules = {"MIXDESK.RULES line 2: ..."};
  return swap;
}

// The test's seat changes: three students in seats 10..12, counter 5.
JournalRecord recordAt(const std::string& date, const std::string& time) {
  return testing::journal_cases::recordOn(date, time, 5);
}

TEST(JournalAmendments, BothKindsAreReadBackAsWritten) {
  JournalAmendment cancel;
  cancel.kind = JournalAmendment::Kind::Void;
  cancel.seatChange = 3;
  cancel.seatChangeDate = "2024-04-08";
  cancel.seatChangeTime = "10:15:42";
  cancel.date = "2024-04-08";
  cancel.time = "10:20:00";
  cancel.reason = "練習のつもりだった";
  for (const JournalAmendment& amendment : {swapOfSeatChange(1), cancel}) {
    const std::string text = amendmentTextOf(amendment);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const JournalLine line = parseJournalLine(text, 4);
    ASSERT_TRUE(line.amendment) << line.error;
    EXPECT_FALSE(line.record);
    EXPECT_EQ(*line.amendment, amendment);
    EXPECT_EQ(line.kind, amendment.kind == JournalAmendment::Kind::Moves ? "moves" : "void");
  }
  // The names go as UTF-8 text beside their bytes, and every seat with its row and column.
  const std::string text = amendmentTextOf(swapOfSeatChange(1));
  EXPECT_NE(text.find("\"fullName\":\"山田太郎\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"from\":{\"seat\":10,\"row\":2,\"column\":4}"), std::string::npos) << text;
}

TEST(JournalAmendments, DamagedLinesOfTheNewKindsSayWhy) {
  const std::string good = amendmentTextOf(swapOfSeatChange(1));
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    std::string text;
    std::string why;
  } cases[] = {
      {replaced("\"seatChange\":1,", ""), "seatChange"},
      {replaced("\"seatChange\":1", "\"seatChange\":0"), "seatChange"},
      {replaced("\"seat\":10,", "\"seat\":56,"), "seat"},
      {replaced("\"row\":2,\"column\":4", "\"row\":3,\"column\":4"), "from"},
      {replaced("\"number\":1,", "\"number\":61,"), "number"},
      {replaced("\"fullNameSjis\":\"", "\"fullNameSjis\":\"z"), "fullNameSjis"},
      {good.substr(0, good.find("\"moves\":[")) + "\"moves\":[],\"reason\":\"\"}", "moves"},
      {replaced("\"reason\":", "\"why\":"), "reason"},
      {replaced("\"version\":1", "\"version\":2"), "version"},
  };
  for (const auto& c : cases) {
    const JournalLine line = parseJournalLine(c.text, 2);
    EXPECT_FALSE(line.amendment) << c.text;
    EXPECT_FALSE(line.record);
    EXPECT_FALSE(line.unknownKind);
    EXPECT_NE(line.error.find(c.why), std::string::npos) << line.error;
  }
}

// Every problem of a field is said in full, with the field it names (the English of
// journal_amendments.cpp, each message with its own field put in).
TEST(JournalAmendments, EachFieldProblemIsSaidInFull) {
  const std::string swap = amendmentTextOf(swapOfSeatChange(1));
  JournalAmendment cancel = swapOfSeatChange(1);
  cancel.kind = JournalAmendment::Kind::Void;
  const std::string voidLine = amendmentTextOf(cancel);
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string move = "not a hand change: the field ";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {replaced(swap, "\"seatChange\":1,", ""), move + "\"seatChange\" is missing"},
      {replaced(swap, "\"reason\":\"", "\"reason\":5,\"x\":\""), move + "\"reason\" is not a text"},
      {replaced(swap, "\"seatChange\":1", "\"seatChange\":\"1\""),
       move + "\"seatChange\" is not a whole number"},
      {replaced(swap, "\"number\":1,", "\"number\":18446744073709551615,"),
       move + "\"number\" is out of range"},
      {replaced(swap, "\"number\":1,", "\"number\":0,"), move + "\"number\" is out of range"},
      {replaced(swap, "\"from\":{\"seat\":10,\"row\":2,\"column\":4}", "\"from\":10"),
       move + "\"from\" is not a seat"},
      {replaced(swap, "\"to\":{\"seat\":17,\"row\":3,\"column\":4}",
                "\"to\":{\"seat\":17,\"row\":3,\"column\":5}"),
       move + "\"to\" gives a row and column of another seat"},
      {replaced(swap, "\"moves\":[", "\"moves\":{},\"x\":["),
       move + "\"moves\" is not a list of moves"},
      {replaced(swap, "\"moves\":[", "\"moves\":[3,"), move + "\"moves\" is not a list of moves"},
      {replaced(swap, "\"fullNameSjis\":\"", "\"fullNameSjis\":\"0"),
       move + "\"fullNameSjis\" is not hex bytes"},
      {replaced(swap, "\"brokenRules\":[", "\"brokenRules\":4,\"x\":["),
       move + "\"brokenRules\" is not a list"},
      {replaced(swap, "\"brokenRules\":[", "\"brokenRules\":[4,"),
       move + "\"brokenRules\" is not a list"},
      {replaced(voidLine, "\"reason\":", "\"why\":"),
       "not a cancellation: the field \"reason\" is missing"},
  };
  for (const auto& c : cases) {
    const JournalLine line = parseJournalLine(c.text, 2);
    EXPECT_FALSE(line.amendment) << c.text;
    EXPECT_EQ(line.error, c.error) << c.text;
  }
}

TEST(JournalAmendments, OnlySeatChangeLinesAreNumbered) {
  testing::WorkDirectory directory;
  const std::string first = journalTextOf(recordAt("2024-04-08", "10:15:42"));
  const std::string second = journalTextOf(recordAt("2024-04-10", "09:00:00"));
  testing::writeBytes(kJournalFileName,
                      first + "\n" + amendmentTextOf(swapOfSeatChange(1)) + "\n" +
                          "{\"kind\":\"seatNote\",\"version\":1,\"text\":\"later\"}\n" +
                          "{\"kind\":\"moves\",\"version\":1}\n" + "not json\n" + second + "\n");
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 6u);
  const int numbers[] = {1, 0, 0, 0, 2, 3};
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].number, numbers[i]) << i;
  EXPECT_TRUE(lines[2].unknownKind);
  EXPECT_NE(lines[2].error.find("seatNote"), std::string::npos);
  EXPECT_FALSE(lines[3].unknownKind);
  EXPECT_FALSE(lines[3].error.empty());

  const JournalBook book(lines);
  ASSERT_EQ(book.seatChanges().size(), 3u);
  EXPECT_EQ(book.seatChanges()[0].handChanges.size(), 1u);
  EXPECT_EQ(book.seatChanges()[2].line->record->date, "2024-04-10");
  // The unknown kind and the damaged hand change are noted; the damaged seat change is
  // a seat change all the same (number 2), as it always was.
  EXPECT_EQ(book.notes().size(), 2u);
}

TEST(JournalAmendments, CancelledSeatChangesAreSkippedByTheDefaultsButKeepTheirNumbers) {
  std::vector<JournalLine> lines;
  int lineNumber = 0;
  auto add = [&](const std::string& text) {
    lines.push_back(parseJournalLine(text, ++lineNumber));
    if (lines.back().kind.empty()) {
      int count = 0;
      for (const JournalLine& line : lines) count += line.kind.empty() ? 1 : 0;
      lines.back().number = count;
    }
  };
  JournalAmendment cancel;
  cancel.kind = JournalAmendment::Kind::Void;
  cancel.seatChangeDate = "2024-04-10";
  cancel.seatChangeTime = "09:00:00";
  cancel.seatChange = 2;
  cancel.date = "2024-04-10";
  cancel.time = "09:05:00";
  cancel.reason = "practice";
  add(journalTextOf(recordAt("2024-04-08", "10:15:42")));  // line 1: seat change 1
  add(journalTextOf(recordAt("2024-04-10", "09:00:00")));  // line 2: seat change 2
  add(amendmentTextOf(cancel));                            // line 3: 2 cancelled
  add(journalTextOf(recordAt("2024-04-11", "09:00:00")));  // line 4: seat change 3
  JournalAmendment wrong = cancel;
  wrong.seatChange = 1;         // names seat change 1 with seat change 2's moment
  add(amendmentTextOf(wrong));  // line 5: noted, not applied
  lines.reserve(lines.size());
  const JournalBook book(lines);
  EXPECT_TRUE(book.seatChanges()[1].cancelled());
  EXPECT_FALSE(book.seatChanges()[0].cancelled());
  ASSERT_EQ(book.notes().size(), 1u);
  EXPECT_EQ(book.inForceCount(), 2u);
  EXPECT_EQ(book.find(2)->number, 2);  // named: given, cancelled or not
  EXPECT_EQ(book.find(-1)->number, 3);
  EXPECT_EQ(book.find(-2)->number, 1);  // -2 skips the cancelled one
  EXPECT_EQ(book.find(-3), nullptr);
  EXPECT_EQ(book.find(0), nullptr);
  EXPECT_EQ(book.find(4), nullptr);
  // As the journal stood before seat change 3 (line 4), seat change 2 was cancelled
  // already; before line 3 it was still in force.
  EXPECT_EQ(book.lastInForceBefore(4)->number, 1);
  EXPECT_EQ(book.lastInForceBefore(3)->number, 2);
  EXPECT_EQ(book.lastInForceBefore(0)->number, 3);
}

TEST(JournalAmendments, TheSeatingAfterHandChangesMovesLabelsAndMarksTheMoved) {
  const JournalRecord record = recordAt("2024-04-08", "10:15:42");
  JournalLine seatLine;
  seatLine.lineNumber = 1;
  seatLine.number = 1;
  seatLine.record = record;
  JournalAmendment swap;
  swap.kind = JournalAmendment::Kind::Moves;
  swap.moves = {{1, "S1", 10, 11}, {2, "S2", 11, 10}};
  JournalAmendment move;
  move.kind = JournalAmendment::Kind::Moves;
  move.moves = {{3, "S3", 12, 40}};
  JournalLine swapLine, moveLine;
  swapLine.lineNumber = 2;
  swapLine.amendment = swap;
  moveLine.lineNumber = 3;
  moveLine.amendment = move;
  SeatChangeEntry entry;
  entry.number = 1;
  entry.line = &seatLine;
  entry.handChanges = {&swapLine, &moveLine};

  MovedByHand moved{};
  const JournalRecord after = seatingAfterHandChanges(entry, &moved);
  EXPECT_EQ(after.students[0].seat, 11);
  EXPECT_EQ(after.students[1].seat, 10);
  EXPECT_EQ(after.students[2].seat, 40);
  EXPECT_EQ(after.students[2].row, 6);
  EXPECT_EQ(after.students[2].column, 6);
  EXPECT_EQ(after.labels[10], "D2");
  EXPECT_EQ(after.labels[11], "D1");
  EXPECT_EQ(after.labels[12], "  \x81\x96  ");  // the seat left is an open seat again
  EXPECT_EQ(after.labels[40], "D3");
  EXPECT_TRUE(moved[1] && moved[2] && moved[3]);
  EXPECT_FALSE(moved[0] || moved[4]);
  // Before line 3 only the swap had been made.
  const JournalRecord earlier = seatingAfterHandChanges(entry, nullptr, 3);
  EXPECT_EQ(earlier.students[2].seat, 12);
  EXPECT_EQ(earlier.students[0].seat, 11);
  // The record of the draw itself is left as it was.
  EXPECT_EQ(*seatLine.record, record);
}

}  // namespace
}  // namespace mixdesk
