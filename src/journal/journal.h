// The journal "ZASEKI.JSONL" beside the report file: one JSON line per seat change,
// appended whole or not at all at the end of the seat change, and read back line by
// line, a damaged line reported with its number and never fatal to the others.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal_record.h"

namespace mixdesk {

// One line of the journal is a JSON object with these keys, in this order (UTF-8):
//   "version" 1; "date" "YYYY-MM-DD"; "time" "HH:MM:SS";
//   "counter", "nextCounter": whole numbers (the number as it is when not whole);
//   "closedSeats": [seat indexes]; "frontCount";
//   "frontAttempts": [{"count": typed, "students": [attendance numbers as accepted]}],
//     all but the last given up with 999;
//   "students": [{"number", "fullName", "fullNameSjis", "displayName", "displayNameSjis",
//     "seat", "row", "column", "front"}], by attendance number;
//   "labels": [56 texts], "labelsSjis": [56 hex texts];
//   "rules": the rules in force as a JSON value, or null; "wholeDraws";
//   with rules under the uniform draw, "draw": "uniform-1" (or "uniform-2" when it drew
//   the phases of a boy/girl pattern's parts, "uniform-3" when it drew a pattern as a
//   labelling of the seats) and "drawSeed": 16 hex digits
//   (a record without them was drawn by the general lottery's redraws).
// Reading takes the names from their "...Sjis" hex; unknown keys are left alone.
//
// The JSON text of one record, on one line (no line end). Names and labels go as UTF-8
// text (the PC-98 line codes as box-drawing characters, a byte that does not decode as
// U+FFFD) and as their Shift-JIS bytes in lower-case hex.
std::string journalTextOf(const JournalRecord& record);

// The record of one line of the journal, or why it is not one: not valid JSON, a
// format version this program does not know, or a field missing or of the wrong kind.
JournalLine parseJournalLine(std::string_view text, int lineNumber);

// What the list of seat changes shows of a record: its date and time, its counter, its
// class size and its front attempts.
struct RecordSummary {
  std::string date;
  std::string time;
  int counter = 0;
  float counterValue = 0;
  std::size_t students = 0;
  std::vector<std::vector<int>> frontAttempts;
  bool operator==(const RecordSummary&) const = default;
};
RecordSummary summaryOf(const JournalRecord& record);
// The summary of a line laid out as this program writes a record (the keys in their
// order, the record's end there), read from its text without parsing the rest of it;
// nothing for any other line, which only parsing it tells a record or a damaged line.
// A line so laid out whose students or labels were damaged by hand is summed up all
// the same: only its parsing finds that.
// Without countStudents, the students are not counted (students is 0).
std::optional<RecordSummary> quickSummaryOf(std::string_view text, bool countStudents = true);
// The same into `summary`, whose storage is used again (it is left unspecified when false).
bool quickSummaryOf(std::string_view text, RecordSummary& summary, bool countStudents = true);
// The students' list of a record's text, from just after its "[": where the list ends
// (the first ],"labels":[ in the text, npos when none) and how many times {"number":
// stands before that. The scan is the fastest this processor has, or one named (the
// tests compare them; one it lacks falls back to SSE2).
struct StudentListSummary {
  std::size_t end = std::string_view::npos;
  std::size_t students = 0;
  bool operator==(const StudentListSummary&) const = default;
};
enum class StudentListScan { Best, Avx2, Sse2, Bytes };
StudentListSummary studentListOf(std::string_view text,
                                 StudentListScan scan = StudentListScan::Best);
// The most students a line of that length can hold (each takes {"number":N} and a comma).
std::size_t mostStudentsIn(std::size_t lineLength);

// Reading the journal file: journal/journal_reader.h.

// Appends the record as one line to the journal file, built beside the old file and put
// in its place (as the report file is): a failure stops through the fatal-error report,
// which names the file (as every file error does), and leaves the journal as it was.
void appendJournalRecord(const JournalRecord& record, const std::string& path = kJournalFileName);
// Appends one line of JSON text (no line end) the same way: a hand change, a cancellation.
void appendJournalText(const std::string& line, const std::string& path = kJournalFileName);

// True when a counter is a whole number that counter / nextCounter hold as it is.
bool isWholeCounter(float value);
// The counter a record's draw used (exactCounter(record.counter, record.counterValue)),
// or the one after it: the whole number, or the value when it is not one.
float exactCounter(int whole, float value);

// Lower-case hex of bytes, and back (false for an odd length or a byte that is not hex).
std::string hexOf(std::string_view bytes);
bool bytesOfHex(std::string_view hex, std::string& bytes);

}  // namespace mixdesk
