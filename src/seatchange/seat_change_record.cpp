/*
 * Builds the journal's record of a seat change from the program state, which it only reads. The
 * seating groups are worked out again from the rules' JSON text and looked up by seat for each
 * student. Seats, lottery attempts and numbers held as floats become whole numbers on the way.
 */
#include "seatchange/seat_change_record.h"

#include <algorithm>
#include <string>

#include "journal/journal.h"
#include "layout/seat_grid.h"
#include "rules/rules_file.h"
#include "services/fair_random.h"
#include "services/number_form.h"

namespace mixdesk {
namespace {

// The whole number a counter is, or 0 when it is none (a hand-edited layout file).
int wholeCounter(float counter) {
  return isWholeCounter(counter) ? static_cast<int>(counter) : 0;
}

std::vector<int> wholeNumbers(const std::vector<float>& values) {
  std::vector<int> numbers;
  for (float value : values) numbers.push_back(toWhole(value));
  return numbers;
}

}  // namespace

// Without rules, with text that does not parse or with no groups rule, the result is a default
// SeatGroups; the parse error is dropped.
SeatGroups groupsInForce(const ProgramState& state) {
  if (state.rulesInForce.empty()) return {};
  std::string error;
  const std::optional<SeatRules> rules = rulesFromJson(state.rulesInForce, error);
  if (!rules) return {};
  const int index = groupsRuleIndex(*rules);
  if (index < 0) return {};
  RuleRoom room;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    // A closed seat holds its own number in the layout map, so seat 5 is closed when entry 5 is 5.
    room.open[seat] = state.layoutMap[seat] != static_cast<float>(seat);
  }
  return seatGroups(room, rules->rules[index].groupRows, rules->rules[index].groupColumns);
}

JournalRecord seatChangeRecord(const ProgramState& state, float nextCounter, std::string_view date,
                               std::string_view time) {
  JournalRecord record;
  record.date = date;
  record.time = time;
  record.counterValue = state.runCounter;
  record.nextCounterValue = nextCounter;
  // A counter that is not whole becomes 0 here, while the float fields above keep its actual
  // value.
  record.counter = wholeCounter(state.runCounter);
  record.nextCounter = wholeCounter(nextCounter);
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (state.layoutMap[seat] == static_cast<float>(seat)) record.closedSeats.push_back(seat);
  }
  record.frontCount = toWhole(state.frontCount);
  for (const ProgramState::FrontAttempt& attempt : state.frontAttempts) {
    record.frontAttempts.push_back(wholeNumbers(attempt.students));
    record.frontAttemptCounts.push_back(toWhole(attempt.count));
  }
  // Just the last attempt decides who counts as seated in front; students of earlier attempts do
  // not. The empty case is split off because back() needs an element.
  const std::vector<int> seated =
      record.frontAttempts.empty() ? std::vector<int>{} : record.frontAttempts.back();
  const SeatGroups groups = groupsInForce(state);
  const float count = state.studentCount;
  // Students are numbered from 1, and that number indexes the state's arrays directly.
  for (float k = 1; k <= count; ++k) {
    const int number = toWhole(k);
    JournalStudent student;
    student.number = number;
    student.fullName = state.fullName[number];
    student.displayName = state.displayName[number];
    const float seat = state.seatOf[number];
    // A student without a seat, such as a vacant number at -1, keeps the record's default seat,
    // row and column.
    if (seat >= 0 && seat <= kLastSeat) {
      student.seat = toWhole(seat);
      // Rows and columns count from 1: with seven columns, seat 14 is row 3, column 1.
      student.row = student.seat / kSeatColumns + 1;
      student.column = student.seat % kSeatColumns + 1;
    }
    student.front = std::find(seated.begin(), seated.end(), number) != seated.end();
    student.vacant = state.vacant[number];
    // The journal is UTF-8; this file's literals are Shift-JIS, so the two characters are
    // written as their UTF-8 bytes: 男 (boy) and 女 (girl).
    student.sex = state.sex[number] == 1   ? "\xE7\x94\xB7"
                  : state.sex[number] == 2 ? "\xE5\xA5\xB3"
                                           : "";
    student.reading = state.reading[number];
    // The check keeps a negative seat from being used as an index.
    if (student.seat >= 0) student.group = groups.groupOf[student.seat];
    record.students.push_back(std::move(student));
  }
  for (int seat = 0; seat < kSeatCount; ++seat) record.labels[seat] = state.seatLabel[seat];
  record.rules = state.rulesInForce;
  record.wholeDraws = state.wholeDraws;
  // Draw name and seed are recorded just when rules were in force under the uniform draw. Labels
  // are tested before phases, so kUniformDraw3Name wins when both flags are set.
  if (!state.rulesInForce.empty() && state.rulesDraw == RulesDraw::Uniform1) {
    record.draw = state.drewLabels   ? kUniformDraw3Name
                  : state.drewPhases ? kUniformDraw2Name
                                     : kUniformDrawName;
    char seed[17];
    record.drawSeed = std::string(seedText(state.drawSeed, seed));
  }
  return record;
}

}  // namespace mixdesk
