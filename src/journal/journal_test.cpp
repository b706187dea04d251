// The journal: the record a real seat change leaves (against a fixture), the JSON
// written and read back, damaged lines reported by number, and the append.
#include "journal/journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "roster/roster_file.h"
#include "seatchange/report.h"
#include "support/chain_run.h"
#include "support/journal_class.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::WorkDirectory;
using testing::writeBytes;

const std::string kFixture = MIXDESK_SOURCE_DIR "/tests/fixtures/journal_seat_change.jsonl";

// Runs the seat change of the journal's test class in the current directory.
hostile::Outcome runJournalSeatChange() {
  writeBytes(kLayoutFileName,
             testing::layoutFileBytes(testing::kJournalCounter, testing::kJournalClosedSeats));
  writeBytes(kRosterFileName, testing::rosterFileBytes(testing::journalClass()));
  hostile::FixedClock clock;
  ScriptedConsole sc;
  auto state = std::make_unique<ProgramState>();
  return hostile::runChain(sc, *state, testing::kJournalSeatChangeKeys);
}

JournalRecord onlyRecord(const std::string& path) {
  const std::vector<JournalLine> lines = readJournal(path);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines.at(0).record.has_value()) << lines.at(0).error;
  return lines.at(0).record.value_or(JournalRecord{});
}

// The fixture is the record this seat change left when the journal was added (commit
// 5d486f8), taken from that run; the tests below read its parts back field by field.
TEST(JournalRecord, ASeatChangeLeavesItsRecordAsTheFixture) {
  WorkDirectory directory;
  ASSERT_TRUE(runJournalSeatChange().ended);
  const std::string journal = readBytes(kJournalFileName);
  EXPECT_EQ(journal, readBytes(kFixture)) << journal;

  const JournalRecord record = onlyRecord(kJournalFileName);
  EXPECT_EQ(record.date, "2024-04-08");
  EXPECT_EQ(record.time, "10:15:42");
  EXPECT_EQ(record.counter, 5);
  EXPECT_EQ(record.nextCounter, 6);
  EXPECT_EQ(record.closedSeats, (std::vector<int>{0, 6, 35, 41, 49, 55}));
  // The given-up attempt keeps its count and the one student it seated.
  EXPECT_EQ(record.frontAttempts, (std::vector<std::vector<int>>{{3}, {4, 1}}));
  EXPECT_EQ(record.frontAttemptCounts, (std::vector<int>{2, 2}));
  EXPECT_EQ(record.frontCount, 2);
  const auto students = testing::journalClass();
  ASSERT_EQ(record.students.size(), students.size());
  std::vector<int> seats;
  for (const JournalStudent& student : record.students) {
    SCOPED_TRACE(student.number);
    const auto& [full, display] = students[student.number - 1];
    EXPECT_EQ(student.fullName, full);
    EXPECT_EQ(student.displayName, display);
    EXPECT_EQ(student.front, student.number == 4 || student.number == 1);
    // Row and column as the report's student chart prints them.
    EXPECT_EQ(student.row, student.seat / 7 + 1);
    EXPECT_EQ(student.column, student.seat % 7 + 1);
    EXPECT_EQ(record.labels[student.seat], display);
    EXPECT_FALSE(testing::kJournalClosedSeats.count(student.seat));
    seats.push_back(student.seat);
  }
  std::sort(seats.begin(), seats.end());
  EXPECT_EQ(std::adjacent_find(seats.begin(), seats.end()), seats.end()) << "a seat given twice";
  EXPECT_EQ(record.labels[0], " ");
  EXPECT_EQ(record.rules, "");
  EXPECT_EQ(record.wholeDraws, 1);
}

TEST(JournalRecord, NamesAreUtf8TextAndShiftJisHex) {
  WorkDirectory directory;
  ASSERT_TRUE(runJournalSeatChange().ended);
  const std::string journal = readBytes(kJournalFileName);
  // The line code is the box-drawing character; the byte that does not decode is U+FFFD.
  // The hex is the bytes journal_class.h gives the names: 高橋 8D82 8BB4, 次郎 8E9F 9859,
  // 田中 9363 9286 (CP932, as Python's codec gives them), the line code 86A5, and FF.
  EXPECT_NE(journal.find(R"("fullName":"高橋┃次郎","fullNameSjis":"8d828bb486a58e9f9859")"),
            std::string::npos);
  EXPECT_NE(journal.find(R"("displayName":"┃高橋","displayNameSjis":"86a58d828bb4")"),
            std::string::npos);
  EXPECT_NE(journal.find(R"("fullName":"田中�","fullNameSjis":"93639286ff")"), std::string::npos);
  EXPECT_NE(journal.find(R"("labels":[" ","  ＊  ",)"), std::string::npos);
  EXPECT_TRUE(journal.ends_with("}\n"));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 1);
}

TEST(JournalRecord, TheJournalIsWrittenBetweenTheReportAndTheLayoutFile) {
  WorkDirectory directory;
  // Two seat changes in a row: the second draws with the counter the first wrote.
  ASSERT_TRUE(runJournalSeatChange().ended);
  hostile::FixedClock clock;
  ScriptedConsole sc;
  auto state = std::make_unique<ProgramState>();
  ASSERT_TRUE(hostile::runChain(sc, *state, " 0\r999\r ").ended);
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_TRUE(lines[1].record.has_value());
  EXPECT_EQ(lines[1].lineNumber, 2);
  EXPECT_EQ(lines[1].record->counter, 6);
  EXPECT_EQ(lines[1].record->nextCounter, 7);
  EXPECT_EQ(lines[1].record->frontAttempts, (std::vector<std::vector<int>>{{}}));
  EXPECT_EQ(lines[1].record->frontAttemptCounts, (std::vector<int>{0}));
}

// A small record made by hand.
JournalRecord handRecord() {
  JournalRecord record;
  record.date = "2025-01-31";
  record.time = "24:00:00";
  record.counter = 32766;
  record.nextCounter = 1;
  record.counterValue = 32766;
  record.nextCounterValue = 1;
  record.closedSeats = {0, 55};
  record.frontCount = 1;
  record.frontAttempts = {{2, 3}, {1}};
  record.frontAttemptCounts = {5, 1};
  record.students = {{1, "\x8e\x52", "A", 3, 1, 4, true}, {2, "", "\x86\xA5\xFF", 20, 3, 7, false}};
  for (std::string& label : record.labels) label = "  \x81\x96  ";
  record.labels[0] = record.labels[55] = " ";
  return record;
}

TEST(JournalText, ARecordReadsBackAsItWasWritten) {
  struct Case {
    const char* comment;
    JournalRecord record;
  };
  std::vector<Case> cases;
  cases.push_back({"a record made by hand", handRecord()});
  JournalRecord fraction = handRecord();
  fraction.counter = fraction.nextCounter = 0;
  fraction.counterValue = 2.5f;
  fraction.nextCounterValue = 3.5f;
  cases.push_back({"counters that are not whole numbers", fraction});
  JournalRecord huge = handRecord();
  huge.counter = huge.nextCounter = 0;
  huge.counterValue = huge.nextCounterValue = 1e30f;
  cases.push_back({"a counter far beyond the whole numbers", huge});
  JournalRecord rules = handRecord();
  rules.rules = R"({"apart":[{"distance":1,"students":[1,2]}]})";
  rules.wholeDraws = 17;
  cases.push_back({"rules in force", rules});
  JournalRecord empty = handRecord();
  empty.students.clear();
  empty.frontAttempts = {{}};
  empty.frontAttemptCounts = {0};
  empty.frontCount = 0;
  cases.push_back({"an empty class", empty});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    const std::string text = journalTextOf(c.record);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const JournalLine line = parseJournalLine(text, 7);
    ASSERT_TRUE(line.record.has_value()) << line.error;
    EXPECT_TRUE(*line.record == c.record) << text;
    EXPECT_EQ(line.lineNumber, 7);
    EXPECT_EQ(journalTextOf(*line.record), text);
  }
}

TEST(JournalText, TheFixtureReadsBackToTheSameText) {
  const std::vector<JournalLine> lines = readJournal(kFixture);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0].record.has_value()) << lines[0].error;
  EXPECT_EQ(journalTextOf(*lines[0].record) + "\n", readBytes(kFixture));
}

// The text of the hand record with one piece replaced.
std::string handTextWith(const std::string& from, const std::string& to) {
  std::string text = journalTextOf(handRecord());
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(JournalText, AWholeCounterWrittenWithADecimalPointIsWhole) {
  const JournalLine line =
      parseJournalLine(handTextWith(R"("counter":32766)", R"("counter":32766.0)"), 1);
  ASSERT_TRUE(line.record) << line.error;
  EXPECT_EQ(line.record->counter, 32766);
  EXPECT_EQ(journalTextOf(*line.record), journalTextOf(handRecord()));
}

TEST(JournalText, ALineThatIsNoRecordSaysWhy) {
  struct Case {
    const char* comment;
    std::string text;
    std::string error;  // the start of the message
  };
  const std::vector<Case> cases = {
      {"cut short", journalTextOf(handRecord()).substr(0, 200), "not valid JSON: "},
      {"not JSON at all", "ZASEKI", "not valid JSON: "},
      {"an empty line", "", "an empty line"},
      {"a list, not an object", "[1,2]", "not a journal record (not a JSON object)"},
      {"a later format", handTextWith(R"("version":1)", R"("version":2)"),
       "a journal format version this mixdesk does not know: 2"},
      {"no version", R"({"date":"2024-01-01"})",
       "a journal format version this mixdesk does not know: none"},
      {"a counter as text", handTextWith(R"("counter":32766)", R"("counter":"32766")"),
       "not a journal record: the field \"counter\" is not a number"},
      // nlohmann-json gives up on numbers beyond a double
      {"a number beyond any float", handTextWith(R"("counter":32766)", R"("counter":1e999)"),
       "not valid JSON: "},
      {"a counter beyond single precision", handTextWith(R"("counter":32766)", R"("counter":1e39)"),
       "not a journal record: the field \"counter\" is out of range"},
      {"a seat beyond any seat count",
       handTextWith(R"("seat":3,)", R"("seat":18446744073709551615,)"),
       "not a journal record: the field \"seat\" is out of range"},
      {"a missing field", handTextWith(R"("time":"24:00:00",)", ""),
       "not a journal record: the field \"time\" is missing"},
      {"hex that is not hex", handTextWith(R"("fullNameSjis":"8e52")", R"("fullNameSjis":"8e5")"),
       "not a journal record: the field \"fullNameSjis\" is not hex bytes"},
      {"55 labels", handTextWith(R"("labelsSjis":["20",)", R"("labelsSjis":[)"),
       "not a journal record: the field \"labelsSjis\" does not hold 56 labels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    const JournalLine line = parseJournalLine(c.text, 3);
    EXPECT_FALSE(line.record.has_value());
    EXPECT_EQ(line.lineNumber, 3);
    EXPECT_TRUE(line.error.starts_with(c.error)) << line.error;
  }
}

// The list of seat changes reads what it shows from the line's layout: the same as the
// record parsed, for every line the writer makes; nothing (the line then parsed) for a
// counter that is no whole number, a text with escapes, and every damage the layout shows.
TEST(JournalText, TheQuickSummaryIsTheParsedRecords) {
  JournalRecord fraction = handRecord();
  fraction.counter = fraction.nextCounter = 0;
  fraction.counterValue = 2.5f;
  JournalRecord rules = handRecord();
  rules.rules = R"({"apart":[{"distance":1,"students":[1,2]}]})";
  rules.draw = "uniform-1";
  rules.drawSeed = "0123456789abcdef";
  JournalRecord empty = handRecord();
  empty.students.clear();
  empty.frontAttempts = {{}};
  empty.frontAttemptCounts = {0};
  JournalRecord escaped = handRecord();
  escaped.date = "2024-04-08\x1b[2J";
  JournalRecord negative = handRecord();
  negative.counter = negative.nextCounter = -7;
  negative.counterValue = negative.nextCounterValue = -7;
  negative.closedSeats.clear();
  const struct {
    const char* comment;
    JournalRecord record;
    bool quick;
  } records[] = {{"by hand", handRecord(), true}, {"rules and a draw", rules, true},
                 {"an empty class", empty, true}, {"a negative counter", negative, true},
                 {"a fraction", fraction, false}, {"an escape in the date", escaped, false}};
  for (const auto& c : records) {
    SCOPED_TRACE(c.comment);
    const std::string text = journalTextOf(c.record);
    const std::optional<RecordSummary> quick = quickSummaryOf(text);
    EXPECT_EQ(quick.has_value(), c.quick);
    if (quick) {
      EXPECT_TRUE(*quick == summaryOf(*parseJournalLine(text, 1).record));
    }
  }
  const std::string shown[] = {
      journalTextOf(handRecord()).substr(0, 200),
      journalTextOf(handRecord()).substr(0, journalTextOf(handRecord()).size() - 1),
      handTextWith(R"("version":1)", R"("version":2)"),
      handTextWith(R"("counter":32766)", R"("counter":"32766")"),
      handTextWith(R"("counter":32766)", R"("counter":032766)"),
      handTextWith(R"("counter":32766)", R"("counter":1e39)"),
      handTextWith(R"("counter":32766)", R"("counter":1234567890)"),
      handTextWith(R"("time":"24:00:00",)", ""),
      handTextWith(R"("frontAttempts":[{"count":5,"students":[2,3]})",
                   R"("frontAttempts":[{"count":5,"students":[2,"3"]})"),
      handTextWith(R"(,"labelsSjis":[)", R"(,"labelsHex":[)"),
      R"({"kind":"seatChange","version":1})",
  };
  for (const std::string& text : shown) EXPECT_FALSE(quickSummaryOf(text)) << text;
}

// The students' list is read 64 bytes at a time (with AVX2 or SSE2) or a byte at a time:
// each scan gives where the list ends and how many students start in it, wherever the
// list stands against the blocks' edges (a copy of exactly its length, so that a read
// past its end is caught).
TEST(JournalText, EveryScanReadsTheStudentListAlike) {
  const std::string written = journalTextOf(handRecord());
  const std::string list = written.substr(written.find(R"("students":[)") + 12);
  const struct {
    const char* comment;
    std::string text;
    std::size_t students;
  } cases[] = {
      {"as written", list, handRecord().students.size()},
      {"an empty list", R"(],"labels":["x"]})", 0},
      {"starts one after another", R"({"number":{"number":{"number":],"labels":[)", 3},
      {"nearly starts", R"({"number" {number":{ "number":{"numbe:{"Number":],"labels":[)", 0},
      {"a start cut by the end", R"({"number":1},{"number],"labels":[)", 1},
      {"brackets before the end", R"([{"number":1,"x":[1]},{"number":2}],"labels"],"labels":[)", 2},
      {"a start after the end", R"({"number":1}],"labels":[{"number":2}],"labels":[)", 1},
      {"no end", R"({"number":1},{"number":2})", 2},
  };
  const StudentListScan scans[] = {StudentListScan::Best, StudentListScan::Avx2,
                                   StudentListScan::Sse2, StudentListScan::Bytes};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    const std::size_t end = c.text.find(R"(],"labels":[)");
    for (std::size_t before = 0; before <= 130; ++before) {
      for (const std::size_t after : {0, 1, 9, 10, 63, 64, 73}) {
        const std::string text = std::string(before, 'x') + c.text + std::string(after, 'x');
        const std::vector<char> bytes(text.begin(), text.end());
        const StudentListSummary expected{end == std::string::npos ? end : before + end,
                                          c.students};
        for (const StudentListScan scan : scans) {
          EXPECT_EQ(studentListOf({bytes.data(), bytes.size()}, scan), expected)
              << "scan " << static_cast<int>(scan) << ", " << before << " bytes before, " << after
              << " after";
        }
      }
    }
  }
}

void setStudents(JournalRecord& record, int count) {
  record.students.clear();
  for (int k = 1; k <= count; ++k)
    record.students.push_back({k, "\x8e\x52", "A", k - 1, 1, 1, false});
}

// A line made by hand may hold more than any seat change writes: every reader refuses it
// with the field named before working on it, and a record at each bound still reads.
TEST(JournalText, ARecordBeyondWhatASeatChangeWritesIsRefused) {
  struct Case {
    const char* comment;
    void (*edit)(JournalRecord&);
    std::string error;  // empty when the record reads
  };
  const std::vector<Case> cases = {
      {"60 students", [](JournalRecord& r) { setStudents(r, 60); }, ""},
      {"61 students", [](JournalRecord& r) { setStudents(r, 61); },
       "the field \"students\" holds more than 60 entries"},
      {"1000 front attempts",
       [](JournalRecord& r) {
         r.frontAttempts.assign(1000, {1});
         r.frontAttemptCounts.assign(1000, 1);
       },
       ""},
      {"1001 front attempts",
       [](JournalRecord& r) {
         r.frontAttempts.assign(1001, {1});
         r.frontAttemptCounts.assign(1001, 1);
       },
       "the field \"frontAttempts\" holds more than 1000 entries"},
      {"an attempt of 61 students", [](JournalRecord& r) { r.frontAttempts.back().assign(61, 1); },
       "the field \"students\" holds more than 60 entries"},
      {"57 closed seats", [](JournalRecord& r) { r.closedSeats.assign(57, 3); },
       "the field \"closedSeats\" holds more than 56 entries"},
      {"a name of 1024 bytes", [](JournalRecord& r) { r.students[0].fullName.assign(1024, 'a'); },
       ""},
      {"a name of 1025 bytes",
       [](JournalRecord& r) { r.students[0].displayName.assign(1025, 'a'); },
       "the field \"displayNameSjis\" is longer than 2048 bytes"},
      {"a label of 1025 bytes", [](JournalRecord& r) { r.labels[20].assign(1025, 'a'); },
       "the field \"labelsSjis\" is longer than 2048 bytes"},
      {"a date of 65 bytes", [](JournalRecord& r) { r.date.assign(65, '2'); },
       "the field \"date\" is longer than 64 bytes"},
      {"a reading of 1025 bytes", [](JournalRecord& r) { r.students[1].reading.assign(1025, 'a'); },
       "the field \"reading\" is longer than 1024 bytes"},
      {"a seed of 65 bytes",
       [](JournalRecord& r) {
         r.draw = "uniform-1";
         r.drawSeed.assign(65, 'f');
       },
       "the field \"drawSeed\" is longer than 64 bytes"},
      {"rules of 128 KiB", [](JournalRecord& r) { r.rules.assign(128 * 1024, 'a'); }, ""},
      {"rules over 128 KiB", [](JournalRecord& r) { r.rules.assign(128 * 1024 + 1, 'a'); },
       "the field \"rules\" is longer than 131072 bytes"},
      // Brackets in a text are no nesting.
      {"brackets in a text", [](JournalRecord& r) { r.students[1].reading.assign(1000, '['); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    JournalRecord record = handRecord();
    c.edit(record);
    const JournalLine line = parseJournalLine(journalTextOf(record), 2);
    if (c.error.empty()) {
      ASSERT_TRUE(line.record.has_value()) << line.error;
      EXPECT_TRUE(*line.record == record);
    } else {
      EXPECT_FALSE(line.record.has_value());
      EXPECT_EQ(line.error, "not a journal record: " + c.error);
    }
  }
  // Lists and objects within one another: the record's own five levels and the rules'
  // nest up to 16 deep; deeper is refused before the library parses it, however deep
  // (300,000 levels used to overflow the stack of every reader).
  auto nested = [](int depth) {
    return handTextWith(R"("rules":null)",
                        "\"rules\":" + std::string(depth, '[') + std::string(depth, ']'));
  };
  const JournalLine sixteen = parseJournalLine(nested(15), 2);
  EXPECT_TRUE(sixteen.record.has_value()) << sixteen.error;
  for (int depth : {16, 300000}) {
    const JournalLine deep = parseJournalLine(nested(depth), 2);
    EXPECT_FALSE(deep.record.has_value());
    EXPECT_EQ(deep.error, "not a journal record: it nests lists and objects deeper than 16");
  }
}

TEST(JournalFile, LinesAreNumberedAndADamagedOneSpoilsNoOther) {
  WorkDirectory directory;
  const std::string good = journalTextOf(handRecord());
  // CR LF from an editor on another system is read as a line end too.
  writeBytes(kJournalFileName, good + "\n{broken\n" + good + "\r\n" + good);
  const std::vector<JournalLine> lines = readJournal(kJournalFileName);
  ASSERT_EQ(lines.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].lineNumber, i + 1);
  EXPECT_TRUE(lines[0].record && lines[2].record && lines[3].record);
  EXPECT_FALSE(lines[1].record);
  EXPECT_TRUE(lines[1].error.starts_with("not valid JSON")) << lines[1].error;
}

TEST(JournalFile, AMissingJournalIsAnErrorOfTheSystem) {
  WorkDirectory directory;
  try {
    readJournal(kJournalFileName);
    FAIL() << "no error";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
  }
}

TEST(JournalFile, AnAppendGoesOnAFreshLine) {
  WorkDirectory directory;
  const std::string good = journalTextOf(handRecord());
  // A last line whose line end was lost stays a line of its own.
  writeBytes(kJournalFileName, good);
  appendJournalRecord(handRecord());
  EXPECT_EQ(readBytes(kJournalFileName), good + "\n" + good + "\n");
  appendJournalRecord(handRecord());
  EXPECT_EQ(readBytes(kJournalFileName), good + "\n" + good + "\n" + good + "\n");
  // An end-of-file mark that a DOS tool put at the end is written over, and no line.
  writeBytes(kJournalFileName, good + "\n\x1A");
  EXPECT_EQ(readJournal(kJournalFileName).size(), 1u);
  appendJournalRecord(handRecord());
  EXPECT_EQ(readBytes(kJournalFileName), good + "\n" + good + "\n");
}

TEST(JournalFile, SeatChangeNumbers) {
  // Journals of `lines` lines "line 1", "line 2", ...: the line chosen, by its number.
  struct Case {
    int lines;
    long long n;
    std::optional<int> lineNumber;
  };
  const std::vector<Case> cases = {
      {3, 1, 1},              // the first
      {3, 3, 3},              // the last by its number
      {3, -1, 3},             // the last
      {3, -3, 1},             // the first from the end
      {3, 4, std::nullopt},   // past the end
      {3, -4, std::nullopt},  // before the start
      {0, -1, std::nullopt},  // an empty journal has no last
      {1, -1, 1},             // one line is the first and the last
      {3, std::numeric_limits<long long>::min(), std::nullopt},  // -N would overflow
      {3, std::numeric_limits<long long>::max(), std::nullopt},
  };
  for (const Case& c : cases) {
    WorkDirectory work;
    std::string bytes;
    for (int line = 1; line <= c.lines; ++line) bytes += "line " + std::to_string(line) + "\n";
    writeBytes(kJournalFileName, bytes);
    JournalFile journal;
    int seatChanges = -1;
    std::optional<ChosenSeatChange> chosen = findSeatChange(journal, c.n, true, seatChanges);
    if (chosen) chosen->number(journal);
    EXPECT_EQ(chosen ? std::optional<int>(chosen->line.lineNumber) : std::nullopt, c.lineNumber)
        << c.lines << " lines, " << c.n;
    if (chosen) {
      EXPECT_EQ(chosen->seatChangeNumber, *c.lineNumber);
      EXPECT_EQ(chosen->previous.has_value(), *c.lineNumber > 1);
      if (chosen->previous) {
        EXPECT_EQ(chosen->previous->lineNumber, *c.lineNumber - 1);
      }
    } else {
      EXPECT_EQ(seatChanges, c.lines) << c.lines << " lines, " << c.n;
    }
  }
}

}  // namespace
}  // namespace mixdesk
