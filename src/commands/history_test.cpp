// history: the table of a journal of three records with a damaged line among them, and
// one seat change as both charts with full names; the command's output and status.
//
// Known answers: the table's texts are history's English (commands/history.cpp), copied;
// the numbers are those of this test's journal.
#include "commands/history.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "services/fatal.h"
#include "services/text_width.h"
#include "support/journal_cases.h"
#include "support/journal_class.h"
#include "support/run_command.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::runMixdesk;
using testing::sjisOf;
using testing::WorkDirectory;
using testing::writeBytes;

// A small class: student 1 at the front (seat 3), student 2 in seat 8, student 3 in the
// back corner (seat 54); seats 0 and 55 closed.
JournalRecord record(const std::string& date, const std::string& time, int counter) {
  JournalRecord record;
  record.date = date;
  record.time = time;
  record.counter = counter;
  record.counterValue = static_cast<float>(counter);
  record.nextCounter = counter + 1;
  record.nextCounterValue = static_cast<float>(counter + 1);
  record.closedSeats = {0, 55};
  record.frontCount = 1;
  record.frontAttempts = {{1}};
  record.frontAttemptCounts = {1};
  record.students = {{1, sjisOf(u8"山田太郎"), sjisOf(u8"山田"), 3, 1, 4, true},
                     {2, "Ann Lee", "ANN", 8, 2, 2, false},
                     {3, sjisOf(u8"高橋") + "\x86\xA5", sjisOf(u8"高橋"), 54, 8, 6, false}};
  for (std::string& label : record.labels) label = "  \x81\x96  ";
  record.labels[0] = record.labels[55] = " ";
  for (const JournalStudent& student : record.students)
    record.labels[student.seat] = student.displayName;
  return record;
}

std::string threeRecordsAndADamagedLine() {
  JournalRecord first = record("2024-04-08", "10:15:42", 5);
  JournalRecord third = record("2024-09-02", "08:30:00", 7);
  third.frontAttempts = {{2, 3}, {}, {1}};
  third.frontAttemptCounts = {4, 2, 1};
  JournalRecord fourth = record("2025-01-10", "24:00:00", 32766);
  fourth.nextCounter = 1;
  fourth.nextCounterValue = 1;
  fourth.frontCount = 0;
  fourth.frontAttempts = {{}};
  fourth.frontAttemptCounts = {0};
  fourth.students[0].front = false;
  return journalTextOf(first) + "\n" + R"({"version":1,"date":"2024-05-)" + "\n" +
         journalTextOf(third) + "\n" + journalTextOf(fourth) + "\n";
}

TEST(History, TheTableLeavesTheDamagedLineOutAndKeepsTheNumbers) {
  WorkDirectory directory;
  writeBytes(kJournalFileName, threeRecordsAndADamagedLine());
  const std::string expected =
      "No.  Date        Time      Counter  Students  Front requesters\n"
      "  1  2024-04-08  10:15:42        5         3  1\n"
      "  3  2024-09-02  08:30:00        7         3  1 (given up before: 2, 3 | nobody)\n"
      "  4  2025-01-10  24:00:00    32766         3  -\n";
  EXPECT_EQ(historyTable(readJournal(kJournalFileName)), expected);

  const testing::CommandRun run = runMixdesk("history");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected);
  EXPECT_TRUE(run.err.starts_with("mixdesk history: ZASEKI.JSONL line 2: not valid JSON: "))
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
}

TEST(History, ASeatChangeAsBothCharts) {
  // Every cell as wide as the widest, " 1 山田太郎" (11 columns), and two blanks apart; the
  // desk centred over the middle column.
  const std::string star = "   ＊" + std::string(8, ' ');
  const std::string emptyRow = star + star + star + star + star + star + "   ＊\n";
  const std::string desk =
      "                                        ┏━━━━━━┓\n"
      "                                        ┃教　卓┃\n"
      "                                        ┗━━━━━━┛\n";
  const std::string students =
      "生徒用   2024-04-08   10:15:42\n"
      "\n" +
      desk +
      "\n"
      "                ＊           ＊         1 山田太郎     ＊           ＊           ＊\n"
      "\n"
      "   ＊         2 Ann Lee      ＊           ＊           ＊           ＊           ＊\n"
      "\n" +
      emptyRow + "\n" + emptyRow + "\n" + emptyRow + "\n" + emptyRow + "\n" + emptyRow + "\n" +
      "   ＊           ＊           ＊           ＊           ＊         3 高橋┃\n";
  // The teacher's view: the back row first, right to left, and the desk below.
  const std::string teacher =
      "教師用   2024-04-08   10:15:42\n"
      "\n"
      "              3 高橋┃        ＊           ＊           ＊           ＊           ＊\n"
      "\n" +
      emptyRow + "\n" + emptyRow + "\n" + emptyRow + "\n" + emptyRow + "\n" + emptyRow + "\n" +
      "   ＊           ＊           ＊           ＊           ＊         2 Ann Lee      ＊\n"
      "\n"
      "   ＊           ＊           ＊         1 山田太郎     ＊           ＊\n"
      "\n" +
      desk;
  EXPECT_EQ(seatChangeCharts(record("2024-04-08", "10:15:42", 5), 1),
            "Seat change 1: 2024-04-08 10:15:42, counter 5, 3 students\n"
            "Front requesters: 1\n"
            "\n" +
                students + "\n\n" + teacher);
}

// Names and dates come from files anyone may have written: what a terminal would act on
// (an escape sequence, a line break) is shown visibly in the table and in the charts.
TEST(History, ControlCharactersInTheJournalAreShownVisibly) {
  JournalRecord hostile = record("2024-04-08\x1b[2J", "10:15:42", 5);
  hostile.students[1].fullName = "Ann\x1b]0;owned\x07Lee";
  const std::string charts = seatChangeCharts(hostile, 1);
  EXPECT_EQ(charts.find('\x1b'), std::string::npos);
  EXPECT_EQ(charts.find('\x07'), std::string::npos);
  EXPECT_NE(charts.find("2024-04-08^[[2J"), std::string::npos) << charts;
  EXPECT_NE(charts.find("Ann^[]0;owned^GLee"), std::string::npos) << charts;
  WorkDirectory directory;
  writeBytes(kJournalFileName, journalTextOf(hostile) + "\n");
  const std::string table = historyTable(readJournal(kJournalFileName));
  EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
  EXPECT_NE(table.find("2024-04-08^[[2J"), std::string::npos) << table;
}

TEST(History, TheCommandShowsOneSeatChangeOrSaysWhyNot) {
  WorkDirectory directory;
  writeBytes(kJournalFileName, threeRecordsAndADamagedLine());
  struct Case {
    std::string arguments;
    int status;
    std::string outStart;
    std::string err;
  };
  // A number longer than any journal is named whole, however long it was typed.
  const std::string huge(600, '9');
  const std::vector<Case> cases = {
      {"history 1", 0, "Seat change 1: 2024-04-08 10:15:42, counter 5, 3 students\n", ""},
      // -1 is the last line
      {"history -1", 0, "Seat change 4: 2025-01-10 24:00:00, counter 32766, 3 students\n", ""},
      {"history -2", 0, "Seat change 3: 2024-09-02 08:30:00", ""},
      {"history 2", 1, "", "mixdesk history: ZASEKI.JSONL line 2: not valid JSON: "},
      {"history 5", 1, "", "mixdesk history: there is no seat change 5: the journal holds 4\n"},
      {"history 0", 1, "", "mixdesk history: there is no seat change 0: the journal holds 4\n"},
      {"history " + huge, 1, "",
       "mixdesk history: there is no seat change " + huge + ": the journal holds 4\n"},
      {"history x", 1, "",
       "mixdesk history: not a seat change number: x (1 is the first seat change, -1 the last)\n"},
      {"history 1 2", 2, "", "mixdesk: unexpected argument '2'\n"},
      {"history --help", 0,
       "List the seat changes of the journal, or show seat change N as both charts\n"
       "Usage: mixdesk history [OPTIONS] [N]\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const testing::CommandRun run = runMixdesk(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.out.starts_with(c.outStart)) << run.out;
    if (c.outStart.empty()) {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
  }
}

TEST(History, WithoutAJournal) {
  WorkDirectory directory;
  const testing::CommandRun run = runMixdesk("history");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "mixdesk history: there is no journal ZASEKI.JSONL in this folder (every seat change "
            "writes one line to it)\n");
  // -C names the class folder.
  std::filesystem::create_directory("class");
  writeBytes("class/ZASEKI.JSONL", journalTextOf(record("2024-04-08", "10:15:42", 5)) + "\n");
  EXPECT_EQ(runMixdesk("-C class history").status, 0);
}

// The history pads its columns by the terminal's width of a text.
TEST(History, DisplayWidths) {
  EXPECT_EQ(textColumns("abc"), 3);
  EXPECT_EQ(textColumns("山田"), 4);
  EXPECT_EQ(textColumns("ｱ"), 1);   // half-width katakana
  EXPECT_EQ(textColumns("Ａ"), 2);  // full-width Latin
  EXPECT_EQ(textColumns("┃━"), 2);  // box drawing, one column each
  EXPECT_EQ(textColumns("　"), 2);  // the full-width blank
}

// What printHistory prints for the journal of the folder when it is read in parts split
// at `splitAt` (nothing: as one reading): the table and what it says on stderr.
struct Printed {
  std::string out;
  std::string err;
};
Printed printedInParts(bool struck, bool readOnce, const std::vector<std::int64_t>& splitAt) {
  JournalFile file(kJournalFileName);
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&bytes, &size);
  if (out == nullptr) {
    ADD_FAILURE() << "no memory stream";
    return {};
  }
  ::testing::internal::CaptureStderr();
  try {
    printHistory(file, out, struck, readOnce, splitAt);
  } catch (...) {
    ::testing::internal::GetCapturedStderr();
    std::fclose(out);
    std::free(bytes);
    throw;
  }
  Printed printed;
  printed.err = ::testing::internal::GetCapturedStderr();
  std::fclose(out);
  printed.out.assign(bytes, size);
  std::free(bytes);
  return printed;
}

// The table printHistory prints for the journal of the folder, read as one.
std::string streamedTable(bool struck, bool readOnce) {
  return printedInParts(struck, readOnce, {}).out;
}

// The ways the table can be printed: struck or not, read once or read again for the rows.
constexpr std::pair<bool, bool> kStruckAndReadOnce[] = {
    {false, true}, {true, true}, {false, false}, {true, false}};

// The table printed as the journal is read is the one of the whole journal's reading,
// struck or not, on every journal of the table: read once with the rows in a scratch
// file, and read again for them.
TEST(History, TheStreamedTableIsTheWholeJournalsTable) {
  WorkDirectory directory;
  for (const testing::journal_cases::Journal& journal : testing::journal_cases::journals()) {
    SCOPED_TRACE(journal.name);
    writeBytes(kJournalFileName, journal.text);
    for (const auto& [struck, readOnce] : kStruckAndReadOnce) {
      SCOPED_TRACE(readOnce ? "read once" : "read again");
      EXPECT_EQ(streamedTable(struck, readOnce),
                historyTable(readJournal(kJournalFileName), struck));
    }
  }
}

// The rows' cells as the streamed table makes them, beside the whole journal's table:
// front requesters and attempts given up, counters that are no whole number, negative or
// of nine digits, times a terminal must not take as they are and times of wide
// characters, an empty class, and numbers enough to widen their column, a cancelled one
// marked.
TEST(History, EveryKindOfCellIsStreamedAsInTheWholeTable) {
  using namespace testing::journal_cases;
  WorkDirectory directory;
  std::vector<std::string> texts;
  for (int day = 1; day <= 12; ++day) {
    JournalRecord record = recordAt(day);
    if (day == 2) {
      record.frontAttempts = {{3, 1}};
      record.frontAttemptCounts = {2};
    } else if (day == 3) {
      record.frontAttempts = {{2}, {}, {1, 3}};
      record.frontAttemptCounts = {1, 1, 2};
    } else if (day == 4) {
      record.counter = 0;
      record.counterValue = 2.5f;
    } else if (day == 5) {
      record.counter = -7;
      record.counterValue = -7;
    } else if (day == 6) {
      record.time = "10:00\x1b[2J";
    } else if (day == 7) {
      record.time = "１０時";
    } else if (day == 8) {
      record.counter = 123456789;
      record.counterValue = 123456789.0f;
    } else if (day == 9) {
      record.students.clear();
    }
    texts.push_back(journalTextOf(record));
  }
  texts.push_back(voidOf(11));
  texts.push_back(swapOf(2));
  texts.push_back(voidOf(3));
  writeBytes(kJournalFileName, lines(texts));
  for (const auto& [struck, readOnce] : kStruckAndReadOnce) {
    SCOPED_TRACE(readOnce ? "read once" : "read again");
    const std::string streamed = streamedTable(struck, readOnce);
    EXPECT_EQ(streamed, historyTable(readJournal(kJournalFileName), struck));
    // The cells the quick reading leaves to the parsed record are there too.
    for (const char* cell : {"2.5", "-7", "123456789", "^[[2J", "１０時", "3, 1", "×11"}) {
      EXPECT_NE(streamed.find(cell), std::string::npos) << cell;
    }
  }
}

// Where no scratch file can be made (a temporary folder that is not there), the journal
// is read again for the rows: the same table.
TEST(History, WithoutAScratchFileTheTableIsTheSame) {
  using namespace testing::journal_cases;
  WorkDirectory directory;
  writeBytes(kJournalFileName,
             lines({seatChange(1), "not json", voidOf(3), seatChange(3), swapOf(2), voidOf(1)}));
  setenv("TMPDIR", (directory.path() / "missing").c_str(), 1);
  const std::string streamed = streamedTable(false, true);
  unsetenv("TMPDIR");
  EXPECT_EQ(streamed, historyTable(readJournal(kJournalFileName)));
  EXPECT_NE(streamed.find("cancelled"), std::string::npos) << streamed;
}

// The command says the damaged lines and the lines it cannot place on stderr, in the
// order of the lines, before the table.
TEST(History, TheNotesAreThoseOfTheWholeJournal) {
  using namespace testing::journal_cases;
  WorkDirectory directory;
  writeBytes(kJournalFileName,
             lines({seatChange(1), "not json", "{\"kind\":\"later\"}", voidOf(3), seatChange(3),
                    swapOf(2, 9), "{\"kind\":\"moves\",\"version\":1}", swapOf(1)}));
  const testing::CommandRun run = runMixdesk("history");
  EXPECT_EQ(run.status, 0);
  const std::string expected[] = {
      "ZASEKI.JSONL line 2: not valid JSON",
      "ZASEKI.JSONL line 3: a kind of line this mixdesk does not know: later",
      "ZASEKI.JSONL line 4: it names seat change 3, which no line before it is",
      "ZASEKI.JSONL line 6: it names seat change 2 of 2024-04-09 10:00:00, which is not the seat "
      "change of that number",
      "ZASEKI.JSONL line 7: "};
  std::size_t at = 0;
  for (const std::string& text : expected) {
    const std::size_t found = run.err.find(text, at);
    EXPECT_NE(found, std::string::npos) << text << " in\n" << run.err;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 5) << run.err;
  EXPECT_NE(run.out.find("moved by hand"), std::string::npos) << run.out;
}

// Where the lines of a journal's text start, and each line's middle.
std::vector<std::int64_t> lineStartsAndMiddles(const std::string& text) {
  std::vector<std::int64_t> places;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    places.push_back(static_cast<std::int64_t>(start));
    places.push_back(static_cast<std::int64_t>((start + end) / 2));
  }
  places.push_back(static_cast<std::int64_t>(start));
  return places;
}

// A journal of `count` copies of one seat change (`damagedLast`: the last one cut short),
// enough for the numbers to widen their column.
std::string manySeatChanges(int count, bool damagedLast) {
  const std::string line = testing::journal_cases::seatChange(1);
  std::string text;
  for (int n = 1; n < count; ++n) text += line + "\n";
  return text + (damagedLast ? line.substr(0, 30) : line) + "\n";
}

// Read in parts side by side, the table is the whole journal's and the notes those of one
// reading, wherever the parts start: at every line start and in every line's middle in
// two parts, and in three, on every journal of the table (hand changes, cancellations and
// the seat changes they name in other parts, damaged lines and lines of other kinds at the
// split, CR LF, a missing last line end), struck or not, read once or again; and where a
// later part holds the widest numbers, or only a damaged line with them.
TEST(History, ReadInPartsTheTableAndTheNotesAreOneReadings) {
  std::vector<testing::journal_cases::Journal> journals = testing::journal_cases::journals();
  journals.push_back({"the widest numbers in the last part", manySeatChanges(1003, false)});
  journals.push_back({"a damaged widest number in the last part", manySeatChanges(1000, true)});
  WorkDirectory directory;
  for (const testing::journal_cases::Journal& journal : journals) {
    SCOPED_TRACE(journal.name);
    writeBytes(kJournalFileName, journal.text);
    std::vector<std::int64_t> places = lineStartsAndMiddles(journal.text);
    if (places.size() > 64) {
      // Of a long journal, the places about its last lines (the parts' numbers are then
      // far from the table's).
      places.erase(places.begin(), places.end() - 16);
    }
    const std::vector<JournalLine> lines = readJournal(kJournalFileName);
    for (const auto& [struck, readOnce] : kStruckAndReadOnce) {
      SCOPED_TRACE(readOnce ? "read once" : "read again");
      const std::string table = historyTable(lines, struck);
      const Printed whole = printedInParts(struck, readOnce, {});
      EXPECT_EQ(whole.out, table);
      for (std::size_t i = 0; i < places.size(); ++i) {
        const Printed two = printedInParts(struck, readOnce, {places[i]});
        EXPECT_EQ(two.out, table) << "split at " << places[i];
        EXPECT_EQ(two.err, whole.err) << "split at " << places[i];
        // Three parts (struck only: that changes no part's reading).
        for (std::size_t j = i + 1; struck && j < places.size(); j += 3) {
          const Printed three = printedInParts(struck, readOnce, {places[i], places[j]});
          EXPECT_EQ(three.out, table) << "split at " << places[i] << " and " << places[j];
          EXPECT_EQ(three.err, whole.err) << "split at " << places[i] << " and " << places[j];
        }
      }
    }
  }
}

// An end signal waiting ends the reading in parts whichever part hears it (the one of the
// first thread, a signal to it; any of them, one to the process), before any of the table.
TEST(History, AnEndSignalEndsTheReadingInParts) {
  WorkDirectory directory;
  writeBytes(kJournalFileName, manySeatChanges(40, false));
  const std::int64_t third = static_cast<std::int64_t>(manySeatChanges(40, false).size()) / 3;
  for (const bool toTheProcess : {false, true}) {
    SCOPED_TRACE(toTheProcess ? "to the process" : "to the thread");
    sigset_t blocked, saved;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigprocmask(SIG_BLOCK, &blocked, &saved);
    if (toTheProcess) {
      kill(getpid(), SIGTERM);
    } else {
      raise(SIGTERM);
    }
    int ended = 0;
    std::string printed;
    try {
      printed = printedInParts(false, true, {third, 2 * third}).out;
    } catch (const Terminated& terminated) {
      ended = terminated.signal();
    }
    EXPECT_EQ(ended, SIGTERM);
    EXPECT_EQ(printed, "");
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGTERM)) << "taken, not delivered a second time";
    sigprocmask(SIG_SETMASK, &saved, nullptr);
  }
}

}  // namespace
}  // namespace mixdesk
