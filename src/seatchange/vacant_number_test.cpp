// A seat change of a class whose details mark a number vacant: the number gets no seat,
// is refused at both attendance prompts on row 24, and the board, the report and the
// journal agree; a class whose details mark nothing vacant draws as one without them.
//
// Known answers: the refusal is the screens' own text (seatchange/reveal.cpp), copied; the
// seats are compared with a run of the same class without the vacancy, not with stored
// seats.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands/verify.h"
#include "frontends/scripted_front_end.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "roster/class_details.h"
#include "roster/roster_file.h"
#include "seatchange/report.h"
#include "seatchange/seat_change.h"
#include "services/clock.h"
#include "services/sjis.h"
#include "support/seat_change_state.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::layoutFileBytes;
using testing::numberedClass;
using testing::readBytes;
using testing::reveal;
using testing::rosterFileBytes;
using testing::utf8;
using testing::writeBytes;

constexpr int kClass = 20;
constexpr int kVacant = 17;

struct VacantNumberTest : ::testing::Test {
  testing::WorkDirectory directory;
  void SetUp() override {
    setClockForTesting([] { return ClockReading{2024, 4, 8, 10, 15, 42, 50}; });
  }
  void TearDown() override { setClockForTesting({}); }

  // The class of 20 with 17 left: 「（欠番）」 in the roster file, vacant in the details.
  static void vacantClass() {
    std::vector<testing::Student> students = numberedClass(kClass);
    students[kVacant - 1] = {kVacantNameSjis, kVacantNameSjis};
    writeBytes(kLayoutFileName, layoutFileBytes(5, {}));
    writeBytes(kRosterFileName, rosterFileBytes(students));
    writeDetailsText(utf8(u8"番号,氏名,よみ,性別,欠番\r\n17,（欠番）,,,欠番\r\n"));
  }
  static void fullClass() {
    writeBytes(kLayoutFileName, layoutFileBytes(5, {}));
    writeBytes(kRosterFileName, rosterFileBytes(numberedClass(kClass)));
  }

  // The screen a seat change waits on after these keys.
  static std::vector<std::string> screenAfter(const std::string& keys) {
    ScriptedConsole sc;
    ProgramState state;
    sc.frontEnd.type(keys);
    EXPECT_THROW(seatChange(sc.console, state), ScriptEnded);
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(sc.console.model().rowText(row));
    return rows;
  }

  // A whole seat change: the keys, then the state it ends with.
  static ProgramState seatChangeWith(const std::string& keys) {
    ScriptedConsole sc;
    ProgramState state;
    sc.frontEnd.type(keys);
    EXPECT_EQ(seatChange(sc.console, state), Screen::End);
    return state;
  }
};

// At the front-seat lottery's prompt and at the general reveal's, 17 is refused on row
// 24; every other row shows what it showed before 17 was typed.
TEST_F(VacantNumberTest, TheVacantNumberIsRefusedAtBothPrompts) {
  vacantClass();
  const std::string refusal = utf8(u8"17 番は欠番です");
  struct Case {
    const char* where;
    std::string before, typed;
  };
  const Case cases[] = {
      {"front-seat lottery", "1\r", "17\r"},
      {"general reveal", "\r" + reveal(3), "17\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::vector<std::string> before = screenAfter(c.before);
    const std::vector<std::string> after = screenAfter(c.before + c.typed);
    EXPECT_EQ(after[23].substr(0, refusal.size()), refusal);
    EXPECT_EQ(after[23].find_first_not_of(' ', refusal.size()), std::string::npos);
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(after[row - 1], before[row - 1]) << row;
    // The next number typed clears the message and goes on.
    const std::vector<std::string> next = screenAfter(c.before + c.typed + "4\r");
    EXPECT_EQ(next[23].find_first_not_of(' '), std::string::npos) << next[23];
    EXPECT_NE(next[21].find(utf8(u8"生徒4")), std::string::npos);
  }
}

// 17 gets no seat: not on the board, not in the report, not in the journal, and every
// other student has a seat of their own; students 1 to 16, drawn before 17's turn would
// come, sit where they sit in the same class without the vacancy.
TEST_F(VacantNumberTest, TheVacantNumberGetsNoSeatAndEveryRecordAgrees) {
  fullClass();
  const ProgramState full = seatChangeWith("\r999\r ");
  std::remove(kReportFileName);
  std::remove(kJournalFileName);
  vacantClass();
  const ProgramState state = seatChangeWith("\r" + reveal(18) + "999\r ");
  EXPECT_EQ(state.seatOf[kVacant], -1);
  for (int k = 1; k < kVacant; ++k) EXPECT_EQ(state.seatOf[k], full.seatOf[k]) << k;
  std::vector<bool> taken(kSeatCount, false);
  for (int k = 1; k <= kClass; ++k) {
    if (k == kVacant) continue;
    ASSERT_GE(state.seatOf[k], 0) << k;
    EXPECT_FALSE(taken[static_cast<int>(state.seatOf[k])]) << k;
    taken[static_cast<int>(state.seatOf[k])] = true;
  }
  // The report: every student's display name once per chart, the placeholder never.
  const std::string report = readBytes(kReportFileName);
  EXPECT_EQ(report.find(kVacantNameSjis), std::string::npos);
  const std::string student18 = "S18   ";
  const std::size_t first = report.find(student18);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(report.find(student18, first + 1), std::string::npos);
  // The journal: 17 vacant and seatless, the others where the state has them, the labels
  // those of the report.
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0].record);
  const JournalRecord& record = *lines[0].record;
  ASSERT_EQ(record.students.size(), static_cast<std::size_t>(kClass));
  for (const JournalStudent& student : record.students) {
    EXPECT_EQ(student.vacant, student.number == kVacant);
    EXPECT_EQ(student.seat, static_cast<int>(state.seatOf[student.number]));
  }
  for (int seat = 0; seat < kSeatCount; ++seat)
    EXPECT_EQ(record.labels[seat], state.seatLabel[seat]);
  // verify replays it from the record alone, the vacancy included.
  const Verification verification = verifySeatChange(record, report);
  EXPECT_TRUE(verification.differences.empty())
      << (verification.differences.empty() ? "" : verification.differences.front());
  EXPECT_TRUE(verification.reportCompared);
}

// Details that mark nothing vacant (sexes and readings only) change nothing of the draw,
// the report or the screens.
TEST_F(VacantNumberTest, DetailsWithoutAVacancyDrawAsWithoutDetails) {
  fullClass();
  const std::string keys = "2\r" + reveal(3) + reveal(9) + reveal(4) + "999\r ";
  const ProgramState plain = seatChangeWith(keys);
  const std::string plainReport = readBytes(kReportFileName);
  std::remove(kReportFileName);
  std::remove(kJournalFileName);
  fullClass();
  writeDetailsText(utf8(u8"番号,氏名,よみ,性別,欠番\r\n1,生徒1,せいと,男,\r\n2,生徒2,,女,\r\n"));
  const ProgramState detailed = seatChangeWith(keys);
  EXPECT_EQ(detailed.seatOf, plain.seatOf);
  EXPECT_EQ(detailed.generator.state, plain.generator.state);
  EXPECT_EQ(readBytes(kReportFileName), plainReport);
}

}  // namespace
}  // namespace mixdesk
