// verify replays a seat change drawn under seating rules under the same rules, with the
// seat change before it for "move", and finds a record whose draws were changed.
//
// Known answers: none stored: verify's replay is compared with the seat change that wrote
// the record; the messages are verify's English.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/verify.h"
#include "frontends/scripted_front_end.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "roster/class_details.h"
#include "roster/roster_file.h"
#include "rules/seat_rules.h"
#include "seatchange/seat_change.h"
#include "services/clock.h"
#include "support/fixed_clock.h"
#include "support/run_command.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::WorkDirectory;
using testing::writeBytes;

void putFiles(int counter) {
  std::string layout = std::to_string(counter) + "\r\n";
  for (int seat = 0; seat < 56; ++seat)
    layout += seat >= 49 ? std::to_string(seat) + "\r\n" : "-1\r\n";
  writeBytes("MIXDESK.CFG", layout);
  std::string roster = "12\r\n";
  for (int k = 1; k <= 12; ++k)
    roster += "\"STUDENT " + std::to_string(k) + "\",\"S" + std::to_string(k) + "\"\r\n";
  writeBytes("SEITO.DAT", roster);
}

// One seat change with nobody at the front and everybody revealed at once; true when it
// ended (the rules were kept).
bool seatChangeEnds(RulesDraw draw = RulesDraw::Uniform1) {
  ScriptedConsole sc;
  ProgramState state;
  state.rulesDraw = draw;
  sc.frontEnd.type("\r999\r x");
  return seatChange(sc.console, state) == Screen::End;
}

TEST(VerifyWithRules, ASeatChangeUnderRulesIsReplayedUnderThem) {
  WorkDirectory directory;
  int counter = 4;
  {
    // The seat change before it was made a minute earlier: every report of a moment must
    // be the replayed one, so two seat changes in one second would differ.
    {
      const testing::FixedClock earlier(ClockReading{2026, 4, 8, 10, 14, 42, 0});
      putFiles(3);
      ASSERT_TRUE(seatChangeEnds());
    }
    const testing::FixedClock clock(ClockReading{2026, 4, 8, 10, 15, 42, 0});
    writeBytes(kRulesFileName,
               "[[fixed]]\nstudent = 1\nrow = 2\ncolumn = 3\n[[apart]]\nstudents = [2, 3, 4, 5]\n"
               "distance = 2\n[move]\nneighbours = true\n");
    while (counter < 60) {
      putFiles(counter);
      if (seatChangeEnds()) break;
      ++counter;
    }
  }
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_TRUE(lines[0].record && lines[1].record) << lines[0].error << lines[1].error;
  const JournalRecord& before = *lines[0].record;
  const JournalRecord& ruled = *lines[1].record;
  EXPECT_EQ(ruled.counter, counter);
  EXPECT_FALSE(ruled.rules.empty());
  EXPECT_EQ(ruled.students[0].seat, 9);
  // Found by redraws, which the replay must make the same way.
  EXPECT_GT(ruled.wholeDraws, 1);
  const std::string report = readBytes("ZASEKI.DAT");

  Verification result = verifySeatChange(ruled, report, &before);
  EXPECT_TRUE(result.differences.empty()) << result.differences.front();
  EXPECT_TRUE(result.reportCompared);

  // Without the seat change before it, "move" has nothing to move from.
  result = verifySeatChange(ruled, report, nullptr);
  ASSERT_FALSE(result.differences.empty());
  EXPECT_TRUE(result.differences[0].starts_with("the record cannot be replayed"));

  // A record that claims another number of whole draws is not reproduced.
  JournalRecord changed = ruled;
  ++changed.wholeDraws;
  result = verifySeatChange(changed, report, &before);
  ASSERT_EQ(result.differences.size(), 1u);
  EXPECT_TRUE(result.differences[0].starts_with("the whole draws")) << result.differences[0];

  // One that claims fewer whole draws than the seat change made: the replay draws no more
  // often than the record says, so a forged count cannot keep it busy, and gives up there.
  changed = ruled;
  changed.wholeDraws = ruled.wholeDraws - 1;
  result = verifySeatChange(changed, report, &before);
  ASSERT_FALSE(result.differences.empty());
  EXPECT_TRUE(result.differences[0].starts_with("the replay waited for more answers"))
      << result.differences[0];

  // Nothing of the replay is left in the class folder.
  EXPECT_EQ(readJournal(kJournalFileName).size(), 2u);

  // The command finds the seat change before it in the journal by itself.
  const testing::CommandRun run = testing::runMixdesk("verify");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(run.out.starts_with("再現しました")) << run.out;
}

// A record under rules that names no draw was made by the general lottery's redraws, as
// every seat change under rules was before the uniform draw: verify replays it with them.
// A record of the uniform draw names it and its seed; a changed seed, an unknown draw or
// the draw's name taken away is not reproduced.
TEST(VerifyWithRules, EachRecordIsReplayedWithTheDrawItNames) {
  WorkDirectory directory;
  setClockForTesting([] { return ClockReading{2026, 4, 8, 10, 15, 42, 0}; });
  writeBytes(kRulesFileName, "[[apart]]\nstudents = [2, 3, 4, 5]\ndistance = 2\n");
  putFiles(5);
  ASSERT_TRUE(seatChangeEnds(RulesDraw::Redraws));
  putFiles(5);
  ASSERT_TRUE(seatChangeEnds());
  setClockForTesting({});
  const std::string journal = readBytes(kJournalFileName);
  const std::string oldLine = journal.substr(0, journal.find('\n'));
  EXPECT_EQ(oldLine.find("\"draw"), std::string::npos);
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_TRUE(lines[0].record && lines[1].record);
  const JournalRecord& redrawn = *lines[0].record;
  const JournalRecord& uniform = *lines[1].record;
  EXPECT_EQ(redrawn.draw, "");
  EXPECT_EQ(uniform.draw, "uniform-1");
  EXPECT_EQ(uniform.drawSeed.size(), 16u);
  // The two draws differ for the same counter (their seats would match by chance only).
  EXPECT_NE(redrawn.students, uniform.students);
  for (const JournalRecord* record : {&redrawn, &uniform}) {
    const Verification result = verifySeatChange(*record, std::optional<std::string>(), nullptr);
    EXPECT_TRUE(result.differences.empty()) << result.differences.front();
  }
  JournalRecord changed = uniform;
  changed.drawSeed[0] = changed.drawSeed[0] == '0' ? '1' : '0';
  Verification result = verifySeatChange(changed, std::optional<std::string>(), nullptr);
  ASSERT_EQ(result.differences.size(), 1u);
  EXPECT_TRUE(result.differences[0].starts_with("the draw: ")) << result.differences[0];
  changed = uniform;
  changed.draw = "uniform-9";
  result = verifySeatChange(changed, std::optional<std::string>(), nullptr);
  ASSERT_EQ(result.differences.size(), 1u);
  EXPECT_TRUE(result.differences[0].starts_with("the record cannot be replayed"));
  changed = uniform;
  changed.draw.clear();
  changed.drawSeed.clear();
  result = verifySeatChange(changed, std::optional<std::string>(), nullptr);
  EXPECT_FALSE(result.differences.empty());
}

// A seat change under a checkerboard, the sexes from the class's details, is replayed with
// the details the record kept.
TEST(VerifyWithRules, ABoysAndGirlsPatternIsReplayedWithTheSexes) {
  WorkDirectory directory;
  setClockForTesting([] { return ClockReading{2026, 4, 8, 10, 15, 42, 0}; });
  putFiles(7);
  std::vector<ClassDetail> details;
  for (int k = 1; k <= 12; ++k) {
    ClassDetail detail;
    detail.number = k;
    detail.fullName = "STUDENT " + std::to_string(k);
    detail.sex = k % 3 == 0 ? Sex::Girl : Sex::Boy;
    details.push_back(detail);
  }
  writeDetailsText(formatDetails(details));
  writeBytes(kRulesFileName, "[seating]\nboys_and_girls = \"checkerboard\"\n");
  ASSERT_TRUE(seatChangeEnds());
  setClockForTesting({});
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0].record);
  EXPECT_EQ(lines[0].record->students[2].sex, "女");
  const Verification result = verifySeatChange(*lines[0].record, readBytes("ZASEKI.DAT"), nullptr);
  EXPECT_TRUE(result.differences.empty()) << result.differences.front();
  EXPECT_TRUE(result.reportCompared);
}

// The rules of a record are written into the replay's rules file: a key that carries
// lines of its own is no rule, and the record is not taken as reproduced.
TEST(VerifyWithRules, AForgedRuleKeyIsNoRule) {
  WorkDirectory directory;
  setClockForTesting([] { return ClockReading{2026, 4, 8, 10, 15, 42, 0}; });
  writeBytes(kRulesFileName, "[[fixed]]\nstudent = 1\nrow = 1\ncolumn = 1\n");
  putFiles(5);
  ASSERT_TRUE(seatChangeEnds());
  setClockForTesting({});
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0].record);
  const JournalRecord& fixed = *lines[0].record;
  ASSERT_EQ(fixed.rules, R"({"fixed":[{"student":1,"row":1,"column":1}]})");
  EXPECT_EQ(testing::runMixdesk("verify").status, 0);

  // The same rule smuggled in as one key, in the record and in the journal's file.
  const std::string forged = R"({"fixed":[{"student = 1\nrow = 1\ncolumn = 1\n#":0}]})";
  JournalRecord changed = fixed;
  changed.rules = forged;
  const Verification result = verifySeatChange(changed, std::optional<std::string>(), nullptr);
  ASSERT_EQ(result.differences.size(), 1u);
  EXPECT_EQ(result.differences[0],
            "the record cannot be replayed: its seating rules hold the key \"student = "
            "1\xEF\xBF\xBDrow = 1\xEF\xBF\xBD"
            "column = 1\xEF\xBF\xBD#\", which no rule has");
  // At the top too.
  changed.rules = R"({"fixed":[{"student":1,"row":1,"column":1}],"apart\n[[fixed]]":[]})";
  EXPECT_FALSE(
      verifySeatChange(changed, std::optional<std::string>(), nullptr).differences.empty());

  std::string journal = readBytes(kJournalFileName);
  const std::string rules = R"("rules":{"fixed":[{"student":1,"row":1,"column":1}]})";
  ASSERT_NE(journal.find(rules), std::string::npos) << journal;
  journal.replace(journal.find(rules), rules.size(), std::string(R"("rules":)") + forged);
  writeBytes(kJournalFileName, journal);
  const testing::CommandRun run = testing::runMixdesk("verify");
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_EQ(run.out.find("再現しました"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("the record cannot be replayed"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace mixdesk
