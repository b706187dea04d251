// verify: seat changes of random layouts, classes, counters and front answers, run
// through the real screens, are reproduced from their records; a record changed by hand
// is not, and the difference names what changed.
//
// Known answers: none stored: each record is replayed through the real screens and compared
// with the run that wrote it; the messages are verify's English (commands/verify.cpp).
#include "commands/verify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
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
using testing::sjisOf;
using testing::WorkDirectory;
using testing::writeBytes;

constexpr const char* kReportFileName = "ZASEKI.DAT";

// One seat change made by the program, with what it left.
struct Made {
  JournalRecord record;
  std::string report;
  std::string keys;
};

// Runs the keys on the files in the current directory with the clock at the moment.
Made runSeatChange(const std::string& keys, ClockReading moment) {
  ScriptedConsole sc;
  auto state = std::make_unique<ProgramState>();
  hostile::Outcome outcome;
  {
    const testing::FixedClock clock(moment);
    outcome = hostile::runChain(sc, *state, keys);
  }
  EXPECT_TRUE(outcome.ended) << "code " << outcome.code << "\n" << sc.console.model().dumpText();
  Made made;
  made.keys = keys;
  made.report = readBytes(kReportFileName);
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  if (!lines.empty() && lines.back().record) made.record = *lines.back().record;
  return made;
}

std::string keysOfReveal(int k, bool refuseFirst) {
  return (refuseFirst ? std::to_string(k) + "\rn" : "") + std::to_string(k) + "\ry ";
}

// A random seat change: the layout, the class and its files, and the keys typed.
std::string randomSeatChange(std::mt19937& random) {
  auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::set<int> closed;
  for (int seat : testing::closableSeatsForJournal()) {
    if (chance(30)) closed.insert(seat);
  }
  const int open = 56 - static_cast<int>(closed.size());
  const int students = 1 + below(std::min(60, open));
  const std::vector<std::string> pieces = {sjisOf(u8"山"), sjisOf(u8"田"), sjisOf(u8"花"),
                                           sjisOf(u8"子"), sjisOf(u8"ア"), "\xB1",
                                           "\x86\xA5",     "Li",           " ",
                                           sjisOf(u8"ー"), sjisOf(u8"郎"), "x"};
  std::vector<std::pair<std::string, std::string>> names;
  for (int k = 1; k <= students; ++k) {
    std::string full, display;
    for (int i = below(8); i >= 0; --i) full += pieces[below(static_cast<int>(pieces.size()))];
    for (int i = below(5); i >= 0; --i) display += pieces[below(static_cast<int>(pieces.size()))];
    names.emplace_back(full, display);
  }
  writeBytes(kLayoutFileName, testing::layoutFileBytes(1 + below(32766), closed));
  writeBytes(kRosterFileName, testing::rosterFileBytes(names));

  std::vector<int> order(students);
  for (int k = 0; k < students; ++k) order[k] = k + 1;
  std::string keys = " ";
  const int most = std::min(13, students);
  if (chance(30)) {
    // A front attempt given up after some of its requesters were seated.
    const int count = 1 + below(most);
    std::shuffle(order.begin(), order.end(), random);
    keys += std::to_string(count) + "\r";
    for (int i = below(count); i > 0; --i) keys += keysOfReveal(order[i], chance(20));
    keys += "999\r";
  }
  const int front = chance(25) ? 0 : below(most + 1);
  std::shuffle(order.begin(), order.end(), random);
  keys += std::to_string(front) + "\r";
  for (int i = 0; i < front; ++i) keys += keysOfReveal(order[i], chance(20));
  // Some general students revealed one by one, the rest at once.
  int revealed = front;
  while (revealed < students && chance(60)) keys += keysOfReveal(order[revealed++], chance(10));
  if (revealed < students) keys += "999\r";
  return keys + " ";
}

ClockReading randomMoment(std::mt19937& random) {
  const int hundredths = static_cast<int>(random() % 100);
  if (random() % 10 == 0) return {2023, 12, 31, 23, 59, 59, hundredths};  // may read 24:00:00
  return {2000 + static_cast<int>(random() % 40),
          1 + static_cast<int>(random() % 12),
          1 + static_cast<int>(random() % 28),
          static_cast<int>(random() % 24),
          static_cast<int>(random() % 60),
          static_cast<int>(random() % 60),
          hundredths};
}

// An open seat that no student of the record holds.
int freeSeat(const JournalRecord& record) {
  std::set<int> taken(record.closedSeats.begin(), record.closedSeats.end());
  for (const JournalStudent& student : record.students) taken.insert(student.seat);
  for (int seat = 0; seat < 56; ++seat) {
    if (!taken.count(seat)) return seat;
  }
  return -1;
}

bool mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Verify, FiftyRandomSeatChangesAreReproducedAndAChangedSeatIsNamed) {
  std::mt19937 random(20240408);
  for (int run = 1; run <= 50; ++run) {
    WorkDirectory directory;
    const std::string keys = randomSeatChange(random);
    SCOPED_TRACE("run " + std::to_string(run) + ", keys " + keys);
    const Made made = runSeatChange(keys, randomMoment(random));
    ASSERT_FALSE(made.record.students.empty());
    const auto before = hostile::snapshot();

    const Verification same = verifySeatChange(made.record, made.report);
    EXPECT_TRUE(same.differences.empty()) << joinedLines(same.differences);
    EXPECT_TRUE(same.reportCompared);
    EXPECT_TRUE(hostile::snapshot() == before) << "the verification changed the folder";

    // One student moved by hand to another seat, in the journal alone.
    JournalRecord changed = made.record;
    JournalStudent& student = changed.students[random() % changed.students.size()];
    const int seat = freeSeat(changed);
    if (seat < 0) {
      std::swap(student.seat, changed.students[(student.number) % changed.students.size()].seat);
    } else {
      student.seat = seat;
    }
    const Verification moved = verifySeatChange(changed, made.report);
    const std::string who = "student " + std::to_string(student.number) + " ";
    EXPECT_TRUE(mentions(moved.differences, who + sjisToUtf8(student.fullName) + ":"))
        << joinedLines(moved.differences);
    EXPECT_TRUE(hostile::snapshot() == before);
  }
}

TEST(Verify, AChangedReportLineIsNamed) {
  WorkDirectory directory;
  writeBytes(kLayoutFileName,
             testing::layoutFileBytes(testing::kJournalCounter, testing::kJournalClosedSeats));
  writeBytes(kRosterFileName, testing::rosterFileBytes(testing::journalClass()));
  const std::string earlier(300, 'R');
  writeBytes(kReportFileName, earlier + "\r\n");
  const Made made = runSeatChange(testing::kJournalSeatChangeKeys, {2024, 4, 8, 10, 15, 42, 0});
  // Line 10 of the report (the second seat row) is line 11 of the file, after the earlier line.
  std::string report = made.report;
  const std::size_t at = report.find(sjisOf(u8"鈴木"));
  ASSERT_NE(at, std::string::npos);
  report.replace(at, 4, sjisOf(u8"佐藤"));
  const Verification result = verifySeatChange(made.record, report);
  ASSERT_EQ(result.differences.size(), 1u) << joinedLines(result.differences);
  EXPECT_EQ(result.differences[0],
            "ZASEKI.DAT line 11 differs:\n"
            "    report file: \"JOHN        佐藤          ＊        山田          ＊          ＊   "
            "       ＊        \"\n"
            "    replay:      \"JOHN        鈴木          ＊        山田          ＊          ＊   "
            "       ＊        \"");
  EXPECT_TRUE(result.reportCompared);
  // Without a report of that moment only the seats are compared.
  const Verification seatsOnly = verifySeatChange(made.record, earlier);
  EXPECT_TRUE(seatsOnly.differences.empty()) << joinedLines(seatsOnly.differences);
  EXPECT_FALSE(seatsOnly.reportCompared);
}

TEST(Verify, RecordsThatCannotBeReplayedSaySo) {
  WorkDirectory directory;
  writeBytes(kLayoutFileName,
             testing::layoutFileBytes(testing::kJournalCounter, testing::kJournalClosedSeats));
  writeBytes(kRosterFileName, testing::rosterFileBytes(testing::journalClass()));
  const Made made = runSeatChange(testing::kJournalSeatChangeKeys, {2024, 4, 8, 10, 15, 42, 0});
  struct Case {
    const char* comment;
    void (*change)(JournalRecord&);
    const char* difference;  // the start of the first difference
  };
  const std::vector<Case> cases = {
      {"a requester twice: the program refuses the number and waits",
       [](JournalRecord& r) {
         r.frontAttempts.back() = {4, 4};
       },
       "the replay waited for more answers than the record holds, at: "},
      {"a counter changed: other seats", [](JournalRecord& r) { r.counter = r.counterValue = 6; },
       "student "},
      {"a time that no clock reads", [](JournalRecord& r) { r.time = "25:61:00"; },
       "the record cannot be replayed: its date or time"},
      {"rules that move students, with no seat change before",
       [](JournalRecord& r) { r.rules = R"({"move":{}})"; },
       "the record cannot be replayed: its rules move the students"},
      {"rules that do not read", [](JournalRecord& r) { r.rules = R"({"seat":[]})"; },
       "the record cannot be replayed: its seating rules cannot be read"},
      {"a student missing", [](JournalRecord& r) { r.students.erase(r.students.begin()); },
       "the record cannot be replayed: its students are not numbered"},
      // Beyond what the count question takes and what a seat change draws.
      {"14 front seats", [](JournalRecord& r) { r.frontCount = 14; },
       "the record cannot be replayed: its front count is not one of 0 to 13"},
      {"an attempt's count of 14", [](JournalRecord& r) { r.frontAttemptCounts.front() = 14; },
       "the record cannot be replayed: a count of its front attempts is not one of 0 to 13"},
      {"a negative attempt's count", [](JournalRecord& r) { r.frontAttemptCounts.back() = -1; },
       "the record cannot be replayed: a count of its front attempts"},
      {"no whole draw", [](JournalRecord& r) { r.wholeDraws = 0; },
       "the record cannot be replayed: its number of whole draws is not one of 1 to 100000"},
      {"more redraws than a seat change makes", [](JournalRecord& r) { r.wholeDraws = 100001; },
       "the record cannot be replayed: its number of whole draws is not one of 1 to 100000"},
      {"more uniform draws than a seat change makes",
       [](JournalRecord& r) {
         r.draw = "uniform-1";
         r.wholeDraws = 30000001;
       },
       "the record cannot be replayed: its number of whole draws is not one of 1 to 30000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    JournalRecord record = made.record;
    c.change(record);
    const Verification result = verifySeatChange(record, made.report);
    ASSERT_FALSE(result.differences.empty());
    EXPECT_TRUE(result.differences[0].starts_with(c.difference)) << joinedLines(result.differences);
  }
}

TEST(Verify, TheCommandSaysReproducedOrListsEveryDifference) {
  WorkDirectory directory;
  writeBytes(kLayoutFileName,
             testing::layoutFileBytes(testing::kJournalCounter, testing::kJournalClosedSeats));
  writeBytes(kRosterFileName, testing::rosterFileBytes(testing::journalClass()));
  runSeatChange(testing::kJournalSeatChangeKeys, {2024, 4, 8, 10, 15, 42, 0});
  const auto before = hostile::snapshot();
  const testing::CommandRun same = testing::runMixdesk("verify");
  EXPECT_EQ(same.status, 0) << same.out << same.err;
  EXPECT_EQ(same.out,
            "再現しました: seat change 1 of 2024-04-08 10:15:42, counter 5, 8 students\n"
            "Every seat and the report in ZASEKI.DAT are as the replay gave them.\n");
  EXPECT_EQ(same.err, "");
  EXPECT_EQ(testing::runMixdesk("verify 1").out, same.out);

  // Student 5 (seat 52) moved by hand to seat 53 in the journal, and a damaged line after it.
  std::string journal = readBytes(kJournalFileName);
  const std::string from = R"("seat":52,"row":8,"column":4)";
  ASSERT_NE(journal.find(from), std::string::npos);
  journal.replace(journal.find(from), from.size(), R"("seat":53,"row":8,"column":5)");
  writeBytes(kJournalFileName, journal + "{\n");
  const auto changed = hostile::snapshot();
  const testing::CommandRun moved = testing::runMixdesk("verify 1");
  EXPECT_EQ(moved.status, 1);
  EXPECT_EQ(moved.out,
            "Seat change 1 of 2024-04-08 10:15:42 (counter 5) was not reproduced:\n"
            "  student 5 田中�: seat 53 (row 8, column 5) in the record, seat 52 (row 8, column 4) "
            "in the replay\n");
  const testing::CommandRun damaged = testing::runMixdesk("verify");
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.out, "");
  EXPECT_TRUE(damaged.err.starts_with("mixdesk verify: ZASEKI.JSONL line 2: not valid JSON: "))
      << damaged.err;
  EXPECT_TRUE(hostile::snapshot() == changed) << "verify changed the class folder";
  EXPECT_EQ(before.size(), changed.size());
}

// Every report of the record's date and time must be the replayed one: a second report of
// that moment, forged with two names swapped, fails verify wherever it is in the file (the
// file is read a piece at a time), while a true copy of the report passes.
TEST(Verify, EveryReportOfTheMomentIsCompared) {
  WorkDirectory directory;
  writeBytes(kLayoutFileName,
             testing::layoutFileBytes(testing::kJournalCounter, testing::kJournalClosedSeats));
  writeBytes(kRosterFileName, testing::rosterFileBytes(testing::journalClass()));
  const Made made = runSeatChange(testing::kJournalSeatChangeKeys, {2024, 4, 8, 10, 15, 42, 0});
  ASSERT_EQ(testing::runMixdesk("verify").status, 0);
  std::string forged = made.report;
  const std::string one = sjisOf(u8"鈴木"), two = sjisOf(u8"山田");
  const std::size_t first = forged.find(one), second = forged.find(two);
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  forged.replace(first, one.size(), two);
  forged.replace(second, two.size(), one);
  const long reportLines = std::count(made.report.begin(), made.report.end(), '\n');
  struct Case {
    const char* comment;
    std::string after;  // what follows the true report in ZASEKI.DAT
    long forgedFrom;    // the lines before the forged report; 0 for none
  };
  // A filler line that puts the forged report across the first 64 KiB piece's end.
  const std::string filler(64 * 1024 - made.report.size() - 700, 'F');
  const std::vector<Case> cases = {
      {"a true copy", made.report, 0},
      {"a forged copy after it", forged, reportLines},
      {"a forged copy across a piece's end", filler + "\r\n" + forged, reportLines + 1},
      {"a forged copy, then a true one", forged + made.report, reportLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    writeBytes(kReportFileName, made.report + c.after);
    const testing::CommandRun run = testing::runMixdesk("verify");
    if (c.forgedFrom == 0) {
      EXPECT_EQ(run.status, 0) << run.out << run.err;
      EXPECT_TRUE(run.out.starts_with("再現しました")) << run.out;
      continue;
    }
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out.find("再現しました"), std::string::npos) << run.out;
    // The lines told are the forged report's: the true ones are the replay's.
    const std::string mark = "ZASEKI.DAT line ";
    int told = 0;
    for (std::size_t at = run.out.find(mark); at != std::string::npos;
         at = run.out.find(mark, at + 1)) {
      const long line = std::stol(run.out.substr(at + mark.size()));
      EXPECT_GT(line, c.forgedFrom) << run.out;
      EXPECT_LE(line, c.forgedFrom + reportLines) << run.out;
      ++told;
    }
    EXPECT_GT(told, 0) << run.out;
  }
}

// The journal's only line, edited as JSON and written back.
void editJournal(void (*edit)(nlohmann::ordered_json&)) {
  std::string journal = readBytes(kJournalFileName);
  ASSERT_EQ(std::count(journal.begin(), journal.end(), '\n'), 1);
  nlohmann::ordered_json record = nlohmann::ordered_json::parse(journal);
  edit(record);
  writeBytes(kJournalFileName, record.dump() + "\n");
}

// Every reader of the journal's text shows the names and labels as text; the replay uses
// their Shift-JIS bytes. A record whose text was edited alone is not the seat change.
TEST(Verify, TextNamesAndLabelsThatAreNotTheirBytesAreDifferences) {
  WorkDirectory directory;
  writeBytes(kLayoutFileName,
             testing::layoutFileBytes(testing::kJournalCounter, testing::kJournalClosedSeats));
  writeBytes(kRosterFileName, testing::rosterFileBytes(testing::journalClass()));
  const Made made = runSeatChange(testing::kJournalSeatChangeKeys, {2024, 4, 8, 10, 15, 42, 0});
  const std::vector<JournalLine> written = readJournal(kJournalFileName);
  ASSERT_EQ(written.size(), 1u);
  ASSERT_TRUE(written[0].studentsWithOtherText.empty());
  ASSERT_TRUE(written[0].seatsWithOtherLabel.empty());
  const std::string fresh = readBytes(kJournalFileName);
  struct Case {
    const char* comment;
    void (*edit)(nlohmann::ordered_json&);
    std::vector<std::string> named;  // the start of every difference, in order
  };
  auto swapped = [](nlohmann::ordered_json& record) {
    // Students 1 and 2 change their seats as every JSON reader sees them, labels too.
    nlohmann::ordered_json& students = record["students"];
    std::swap(students[0]["fullName"], students[1]["fullName"]);
    std::swap(students[0]["displayName"], students[1]["displayName"]);
    const int one = students[0]["seat"].get<int>();
    const int two = students[1]["seat"].get<int>();
    std::swap(record["labels"][one], record["labels"][two]);
  };
  const std::vector<Case> cases = {
      {"two students and their labels swapped in the text",
       swapped,
       {"student 1 ", "student 2 ", "seat ", "seat "}},
      {"a display name alone changed",
       [](nlohmann::ordered_json& r) { r["students"][2]["displayName"] = "X"; },
       {"student 3 "}},
      {"the text names taken away",
       [](nlohmann::ordered_json& r) { r["students"][7].erase("fullName"); },
       {"student 8 "}},
      {"a label that is not a text",
       [](nlohmann::ordered_json& r) { r["labels"][10] = 1; },
       {"seat 10 (row 2, column 4): the label as text"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    writeBytes(kJournalFileName, fresh);
    editJournal(c.edit);
    const testing::CommandRun run = testing::runMixdesk("verify");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out.find("再現しました"), std::string::npos) << run.out;
    std::vector<std::string> lines;
    for (std::size_t at = run.out.find("\n  "); at != std::string::npos;
         at = run.out.find("\n  ", at + 1)) {
      lines.push_back(run.out.substr(at + 3, run.out.find('\n', at + 1) - at - 3));
    }
    ASSERT_EQ(lines.size(), c.named.size()) << run.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i].starts_with(c.named[i])) << lines[i];
      EXPECT_NE(lines[i].find("Shift-JIS"), std::string::npos) << lines[i];
    }
  }
  // The record as written is the seat change.
  writeBytes(kJournalFileName, fresh);
  EXPECT_EQ(testing::runMixdesk("verify").status, 0);
}

// A name holding a double quote reads from the roster file up to its comma; the writer's
// quoted form cannot hold it, so verify rebuilds the roster in the form it was read from.
TEST(Verify, ANameWithADoubleQuoteIsRebuiltAsItWasRead) {
  WorkDirectory directory;
  writeBytes(kLayoutFileName, testing::layoutFileBytes(7, testing::kJournalClosedSeats));
  writeBytes(kRosterFileName, "3\r\nA\"B,ab\r\n\"C\",\"c\"\r\n\"D\",\"d\"\r\n");
  const Made made = runSeatChange(" 0\r999\r ", {2024, 4, 8, 10, 15, 42, 0});
  ASSERT_EQ(made.record.students.size(), 3u);
  EXPECT_EQ(made.record.students[0].fullName, "A\"B");
  EXPECT_EQ(made.record.students[0].displayName, "ab");
  const auto before = hostile::snapshot();
  const testing::CommandRun run = testing::runMixdesk("verify");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(run.out.starts_with("再現しました")) << run.out;
  EXPECT_TRUE(hostile::snapshot() == before) << "verify changed the class folder";

  // A name no roster file can give (a quote, then a comma): verify says it cannot
  // rebuild the class, and nothing of whether it differs.
  JournalRecord record = made.record;
  record.students[1].fullName = "C\",x";
  const Verification result = verifySeatChange(record, made.report);
  EXPECT_TRUE(result.differences.empty()) << joinedLines(result.differences);
  EXPECT_EQ(result.cannotRebuild, "no roster file reads back into the names of student 2 C\",x");
  editJournal([](nlohmann::ordered_json& r) {
    r["students"][1]["fullName"] = "C\",x";
    r["students"][1]["fullNameSjis"] = "43222c78";
  });
  const testing::CommandRun cannot = testing::runMixdesk("verify");
  EXPECT_EQ(cannot.status, 1);
  EXPECT_EQ(cannot.out, "");
  EXPECT_EQ(cannot.err,
            "mixdesk verify: cannot rebuild the class of seat change 1: no roster file reads back "
            "into the names of student 2 C\",x\n");
}

TEST(Verify, TheKeysOfARecord) {
  JournalRecord record;
  record.students.resize(5);
  record.frontAttempts = {{3}, {}, {4, 1}};
  record.frontAttemptCounts = {2, 3, 2};
  record.frontCount = 2;
  EXPECT_EQ(replayKeys(record), " 2\r3\ry 999\r3\r999\r2\r4\ry 1\ry 999\r ");
  // Everybody came to the front: no general reveal is asked for.
  record.students.resize(2);
  EXPECT_EQ(replayKeys(record), " 2\r3\ry 999\r3\r999\r2\r4\ry 1\ry  ");
}

}  // namespace
}  // namespace mixdesk
