// A table of journals for the readers that do not read the whole journal, to compare
// with the whole journal's reading: damaged lines, lines of unknown kinds, cancellations,
// hand changes standing anywhere and a last line without its line end.
#pragma once

#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_amendments.h"
#include "journal/journal_reader.h"
#include "journal/journal_record.h"

namespace mixdesk::testing::journal_cases {

// A seat change of three students (numbers 1..3, full names S1..S3, shown as D1..D3, in
// seats 10..12) made at this moment with this counter; every other seat open.
inline JournalRecord recordOn(const std::string& date, const std::string& time, float counter) {
  JournalRecord record;
  record.date = date;
  record.time = time;
  record.counter = record.counterValue = counter;
  record.nextCounter = record.nextCounterValue = counter + 1;
  record.frontAttempts = {{}};
  record.frontAttemptCounts = {0};
  for (int k = 1; k <= 3; ++k) {
    JournalStudent student;
    student.number = k;
    student.fullName = "S" + std::to_string(k);
    student.displayName = "D" + std::to_string(k);
    student.seat = 9 + k;
    student.row = 2;
    student.column = 3 + k;
    record.students.push_back(student);
  }
  for (std::string& label : record.labels) label = "  \x81\x96  ";
  for (const JournalStudent& student : record.students)
    record.labels[student.seat] = student.displayName;
  return record;
}

// Seat change `day` of the journals below, made on that day of April 2024 with that counter.
inline JournalRecord recordAt(int day) {
  return recordOn("2024-04-" + std::string(day < 10 ? "0" : "") + std::to_string(day), "10:00:00",
                  static_cast<float>(day));
}

// Seat change n of the journal below was made on day n.
inline std::string seatChange(int day) {
  return journalTextOf(recordAt(day));
}

inline JournalAmendment amendmentOf(JournalAmendment::Kind kind, int number, int day) {
  JournalAmendment amendment;
  amendment.kind = kind;
  amendment.seatChange = number;
  amendment.seatChangeDate = recordAt(day).date;
  amendment.seatChangeTime = "10:00:00";
  amendment.date = "2024-05-01";
  amendment.time = "12:00:" + std::to_string(10 + number);
  amendment.reason = "r" + std::to_string(number);
  if (kind == JournalAmendment::Kind::Moves)
    amendment.moves = {{1, "S1", 10, 11}, {2, "S2", 11, 10}};
  return amendment;
}

// A swap or a cancellation of seat change `number` (made on `day`, which a wrong day
// makes a line naming another seat change of that number).
inline std::string swapOf(int number, int day = 0) {
  return amendmentTextOf(amendmentOf(JournalAmendment::Kind::Moves, number, day ? day : number));
}
inline std::string voidOf(int number, int day = 0) {
  return amendmentTextOf(amendmentOf(JournalAmendment::Kind::Void, number, day ? day : number));
}

inline std::string lines(const std::vector<std::string>& texts, const char* end = "\n") {
  std::string text;
  for (const std::string& line : texts) text += line + end;
  return text;
}

struct Journal {
  const char* name;
  std::string text;
};

inline std::vector<Journal> journals() {
  const std::string tooLong = "{\"kind\":\"moves\"," + std::string(kMaxJournalLineBytes, 'x') + "}";
  return {
      {"empty", ""},
      {"one", lines({seatChange(1)})},
      {"no last line end", lines({seatChange(1), swapOf(1)}) + seatChange(2)},
      {"CR LF and end-of-file marks",
       lines({seatChange(1), seatChange(2), voidOf(2)}, "\r\n") + "\x1a\x1a"},
      {"damaged lines", lines({seatChange(1), "not json", seatChange(3).substr(0, 40),
                               seatChange(4), "", seatChange(6)})},
      {"unknown kinds and damaged hand changes",
       lines({seatChange(1), "{\"kind\":\"seatNote\",\"version\":1}", seatChange(2),
              "{\"kind\":\"moves\",\"version\":1}", "{\"kind\":\"void\"", swapOf(2),
              "{\"kind\":\"later\"}"})},
      {"cancelled last ones", lines({seatChange(1), swapOf(1), seatChange(2), seatChange(3),
                                     voidOf(3), swapOf(2), voidOf(2), voidOf(3)})},
      {"every one cancelled", lines({seatChange(1), voidOf(1), seatChange(2), voidOf(2)})},
      {"changes standing far after", lines({seatChange(1), seatChange(2), seatChange(3), swapOf(1),
                                            voidOf(2), swapOf(1), seatChange(4), swapOf(3)})},
      {"changes naming the wrong or a later seat change",
       lines({seatChange(1), voidOf(2), swapOf(1, 9), voidOf(1, 7), seatChange(2), voidOf(0),
              voidOf(5), swapOf(2)})},
      {"a cancellation of a damaged seat change",
       lines({seatChange(1), "{\"version\":1}", voidOf(2, 2), swapOf(1), voidOf(1)})},
      {"a cancelled one between", lines({seatChange(1), swapOf(1), seatChange(2), voidOf(2),
                                         seatChange(3), swapOf(1), voidOf(3)})},
      {"kind not first and too long a line",
       lines({seatChange(1), "{\"version\":1,\"kind\":\"moves\"}", tooLong, seatChange(4)})},
  };
}

}  // namespace mixdesk::testing::journal_cases
