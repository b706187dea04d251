// Hand changes after a real seat change, through the mixdesk command: the journal line
// of its own kind, the report of the changed seating appended byte for byte as the seat
// change writes its reports, what history, chart and verify show of it; the refusals,
// which leave every file as it was; and the cancellation that the defaults skip.
//
// Known answers: the reports of the changed seating are compared with the report the seat
// change wrote, field by field (seatchange/report_format.h); the messages are the commands'
// English.
#include "commands/hand_changes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "support/chain_run.h"
#include "support/journal_class.h"
#include "support/run_command.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::runMixdesk;
using testing::WorkDirectory;
using testing::writeBytes;

constexpr const char* kReport = "ZASEKI.DAT";
constexpr std::size_t kReportBytes = 1820;

// Runs the journal class's seat change in the current directory at the moment.
void makeSeatChange(ClockReading moment,
                    const std::string& keys = testing::kJournalSeatChangeKeys) {
  setClockForTesting([moment] { return moment; });
  ScriptedConsole sc;
  auto state = std::make_unique<ProgramState>();
  const hostile::Outcome outcome = hostile::runChain(sc, *state, keys);
  setClockForTesting({});
  ASSERT_TRUE(outcome.ended) << sc.console.model().dumpText();
}

void putClass() {
  writeBytes(kLayoutFileName,
             testing::layoutFileBytes(testing::kJournalCounter, testing::kJournalClosedSeats));
  writeBytes(kRosterFileName, testing::rosterFileBytes(testing::journalClass()));
}

std::vector<JournalLine> journal() {
  return readJournal(kJournalFileName);
}

int seatOf(const JournalRecord& record, int number) {
  return record.students[static_cast<std::size_t>(number - 1)].seat;
}

// The report's lines without their CR LF.
std::vector<std::string> linesOf(const std::string& report) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find("\r\n", at);
    lines.push_back(report.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The report of the draw with the two seats' fields exchanged in both charts and the
// headings' date and time replaced: what a report of the changed seating must be.
std::string reportWithSwap(const std::string& report, int a, int b, const std::string& date,
                           const std::string& time) {
  std::vector<std::string> lines = linesOf(report);
  for (int heading : {2, 18}) lines[heading].replace(53, 21, date + "   " + time);
  auto fieldAt = [](int seat, bool teacher) {
    const int row = seat / 7, column = seat % 7;
    return teacher ? std::pair{20 + (7 - row), 12 * (6 - column)} : std::pair{8 + row, 12 * column};
  };
  for (bool teacher : {false, true}) {
    const auto [lineA, atA] = fieldAt(a, teacher);
    const auto [lineB, atB] = fieldAt(b, teacher);
    const std::string fieldA = lines[lineA].substr(atA, 6), fieldB = lines[lineB].substr(atB, 6);
    lines[lineA].replace(atA, 6, fieldB);
    lines[lineB].replace(atB, 6, fieldA);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class HandChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    putClass();
    makeSeatChange({2024, 4, 8, 10, 15, 42, 0});
    draw_ = *journal().back().record;
  }
  WorkDirectory directory_;
  JournalRecord draw_;
};

TEST_F(HandChanges, ASwapIsRecordedWithTheReportOfTheChangedSeating) {
  const std::string reportBefore = readBytes(kReport);
  const std::string layoutBefore = readBytes(kLayoutFileName);
  const testing::CommandRun run = runMixdesk("seat swap 1 2 --reason 'near the door'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("student 1"), std::string::npos) << run.out;

  const std::vector<JournalLine> lines = journal();
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_TRUE(lines[1].amendment) << lines[1].error;
  const JournalAmendment& swap = *lines[1].amendment;
  EXPECT_EQ(swap.kind, JournalAmendment::Kind::Moves);
  EXPECT_EQ(swap.seatChange, 1);
  EXPECT_EQ(swap.seatChangeDate, "2024-04-08");
  EXPECT_EQ(swap.seatChangeTime, "10:15:42");
  EXPECT_EQ(swap.reason, "near the door");
  const int a = seatOf(draw_, 1), b = seatOf(draw_, 2);
  ASSERT_EQ(swap.moves.size(), 2u);
  EXPECT_EQ(swap.moves[0], (HandMove{1, draw_.students[0].fullName, a, b}));
  EXPECT_EQ(swap.moves[1], (HandMove{2, draw_.students[1].fullName, b, a}));
  // The draw's own line is left as it was, and the counter too.
  EXPECT_EQ(*lines[0].record, draw_);
  EXPECT_EQ(readBytes(kLayoutFileName), layoutBefore);

  const std::string report = readBytes(kReport);
  ASSERT_EQ(report.size(), reportBefore.size() + kReportBytes);
  EXPECT_EQ(report.substr(0, reportBefore.size()), reportBefore);
  EXPECT_EQ(report.substr(reportBefore.size()),
            reportWithSwap(reportBefore.substr(reportBefore.size() - kReportBytes), a, b, swap.date,
                           swap.time));

  // history lists it under its seat change; history 1 and the CSV mark the two moved.
  const testing::CommandRun table = runMixdesk("history");
  EXPECT_NE(table.out.find("moved by hand " + swap.date + " " + swap.time), std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("(reason: near the door)"), std::string::npos);
  const testing::CommandRun charts = runMixdesk("history 1");
  EXPECT_NE(charts.out.find(" 1 山田太郎*"), std::string::npos) << charts.out;
  EXPECT_NE(charts.out.find(" 2 佐藤花子*"), std::string::npos);
  EXPECT_EQ(charts.out.find(" 3 鈴木一郎*"), std::string::npos);
  ASSERT_EQ(runMixdesk("chart 1 -o x.csv").status, 0);
  const std::string csv = readBytes("x.csv");
  EXPECT_NE(csv.find(",前の席の抽選,手で移動,"), std::string::npos) << csv;
  // Row and column first, then the number and names, the front lottery, the hand move and
  // last the seat index.
  EXPECT_NE(csv.find(std::to_string(b / 7 + 1) + "," + std::to_string(b % 7 + 1) +
                     ",1,\"山田太郎\",\"山田\",いいえ,はい," + std::to_string(b) + "\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\"鈴木一郎\""), std::string::npos);
  // The text chart names the moved students' seats as the rest of the program does:
  // rows counted 番目 from the front, columns 列目 from the left.
  ASSERT_EQ(runMixdesk("chart 1 -o x.txt").status, 0);
  EXPECT_NE(readBytes("x.txt").find("前から" + std::to_string(b / 7 + 1) + "番目・左から" +
                                    std::to_string(b % 7 + 1) + "列目"),
            std::string::npos)
      << readBytes("x.txt");

  // verify proves the draw and then lists the change with its reason.
  const testing::CommandRun verify = runMixdesk("verify 1");
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  EXPECT_NE(verify.out.find("再現しました"), std::string::npos) << verify.out;
  EXPECT_NE(verify.out.find("Changed by hand after the draw:"), std::string::npos);
  EXPECT_NE(verify.out.find("near the door"), std::string::npos);
}

TEST_F(HandChanges, AMoveToAFreeSeatLeavesTheOpenSeatMarkBehind) {
  // Seat 46 (row 7, column 5) is open and nobody's in a class of eight.
  ASSERT_EQ(runMixdesk("seat move 3 --row 7 --column 5 --reason door").status, 0);
  const std::vector<JournalLine> lines = journal();
  ASSERT_TRUE(lines.back().amendment);
  EXPECT_EQ(lines.back().amendment->moves,
            (std::vector<HandMove>{{3, draw_.students[2].fullName, seatOf(draw_, 3), 46}}));
  const std::vector<std::string> report = linesOf(readBytes(kReport).substr(kReportBytes));
  const int from = seatOf(draw_, 3);
  EXPECT_EQ(report[8 + from / 7].substr(12 * (from % 7), 6), "  \x81\x96  ");
  EXPECT_EQ(report[8 + 6].substr(12 * 4, 6), testing::sjisOf(u8"鈴木  "));
  // A second hand change starts from the seating the first one left.
  ASSERT_EQ(runMixdesk("seat swap 3 1").status, 0);
  const std::vector<JournalLine> after = journal();
  const JournalAmendment& swap = *after.back().amendment;
  EXPECT_EQ(swap.moves[0].from, 46);
  EXPECT_EQ(runMixdesk("verify").status, 0);
}

TEST_F(HandChanges, RefusalsWriteNothing) {
  // A rule that gives student 1 the seat the draw gave it.
  const int seat = seatOf(draw_, 1);
  writeBytes("MIXDESK.RULES", "[[fixed]]\nstudent = 1\nrow = " + std::to_string(seat / 7 + 1) +
                                  "\ncolumn = " + std::to_string(seat % 7 + 1) + "\n");
  const int taken = seatOf(draw_, 4);
  const std::string takenAt =
      "--row " + std::to_string(taken / 7 + 1) + " --column " + std::to_string(taken % 7 + 1);
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"seat swap 1 2", "MIXDESK.RULES line 1: "},
      {"seat swap 2 9", "student 9 is not in the class of seat change 1 (8 students)"},
      {"seat swap 2 2", "cannot swap seats with themselves"},
      {"seat move 2 --row 1 --column 1", "the seat at row 1, column 1 is closed"},
      {"seat move 2 " + takenAt, "is taken by student 4"},
      {"seat move 2 --row 9 --column 1", "there is no seat at row 9, column 1"},
      {"seat swap 2 3 --of 2", "there is no seat change 2: the journal holds 1"},
      {"seat swap 2 3 --of x", "not a seat change number: x"},
      {"void 3 --reason x", "there is no seat change 3"},
  };
  const auto before = hostile::snapshot();
  for (const auto& c : cases) {
    const testing::CommandRun run = runMixdesk(c.arguments);
    EXPECT_NE(run.status, 0) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(hostile::snapshot(), before) << c.arguments;
  }
  // The rule is named, and --force makes the change and records it.
  const testing::CommandRun forced = runMixdesk("seat swap 1 2 --force");
  ASSERT_EQ(forced.status, 0) << forced.err;
  const std::vector<JournalLine> after = journal();
  const JournalAmendment& swap = *after.back().amendment;
  ASSERT_EQ(swap.brokenRules.size(), 1u);
  EXPECT_TRUE(swap.brokenRules[0].starts_with("MIXDESK.RULES line 1: ")) << swap.brokenRules[0];
  EXPECT_NE(runMixdesk("history").out.find("made with --force"), std::string::npos);
}

TEST_F(HandChanges, ACancelledSeatChangeStaysButTheDefaultsSkipIt) {
  makeSeatChange({2024, 4, 9, 9, 0, 0, 0});
  const std::string layout = readBytes(kLayoutFileName);
  const std::string report = readBytes(kReport);
  const testing::CommandRun cancel = runMixdesk("void 2 --reason 'a practice'");
  ASSERT_EQ(cancel.status, 0) << cancel.err;
  // One line more in the journal, nothing else: the counter is not turned back.
  EXPECT_EQ(readBytes(kLayoutFileName), layout);
  EXPECT_EQ(readBytes(kReport), report);
  const std::vector<JournalLine> lines = journal();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].amendment->kind, JournalAmendment::Kind::Void);
  EXPECT_EQ(lines[2].amendment->reason, "a practice");

  const testing::CommandRun table = runMixdesk("history");
  EXPECT_NE(table.out.find("×2  2024-04-09"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("cancelled "), std::string::npos);
  EXPECT_NE(table.out.find(": a practice"), std::string::npos);
  EXPECT_NE(runMixdesk("history -1").out.find("Seat change 1: 2024-04-08"), std::string::npos);
  ASSERT_EQ(runMixdesk("chart -o last.txt").status, 0);
  EXPECT_NE(readBytes("last.txt").find("2024-04-08"), std::string::npos);
  EXPECT_NE(runMixdesk("chart 2 -o two.txt").err.find("seat change 2 was cancelled"),
            std::string::npos);
  const testing::CommandRun verify = runMixdesk("verify 2");
  EXPECT_EQ(verify.status, 0) << verify.out;
  EXPECT_NE(verify.out.find("Seat change 2 was cancelled"), std::string::npos) << verify.out;
  // A cancelled seat change takes no hand change and no second cancellation.
  const auto before = hostile::snapshot();
  EXPECT_NE(runMixdesk("seat swap 1 2 --of 2").err.find("seat change 2 was cancelled"),
            std::string::npos);
  EXPECT_NE(runMixdesk("void 2 --reason again").err.find("seat change 2 was cancelled"),
            std::string::npos);
  EXPECT_EQ(hostile::snapshot(), before);
  // The default is the last in force: seat change 1.
  ASSERT_EQ(runMixdesk("seat swap 1 2").status, 0);
  EXPECT_EQ(journal().back().amendment->seatChange, 1);
}

TEST_F(HandChanges, MoveAfterACancelledSeatChangeComparesWithTheOneBeforeIt) {
  makeSeatChange({2024, 4, 9, 9, 0, 0, 0});
  ASSERT_EQ(runMixdesk("void 2 --reason mistake").status, 0);
  ASSERT_EQ(runMixdesk("seat swap 1 2").status, 0);
  writeBytes("MIXDESK.RULES", "[move]\n");
  makeSeatChange({2024, 4, 10, 9, 0, 0, 0});
  const std::vector<JournalLine> lines = journal();
  const JournalRecord& third = *lines.back().record;
  const JournalRecord cancelled = *lines[1].record;
  // Nobody keeps the seat seat change 1 left them after its swap.
  JournalRecord first = draw_;
  std::swap(first.students[0].seat, first.students[1].seat);
  for (std::size_t k = 0; k < third.students.size(); ++k) {
    EXPECT_NE(third.students[k].seat, first.students[k].seat) << k + 1;
  }
  const testing::CommandRun verify = runMixdesk("verify 3");
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  (void)cancelled;
}

}  // namespace
}  // namespace mixdesk
