/*
 * Closes a seat change: finishSeatChange fills the seat labels, then writes them out as two
 * charts, one from the students' side and one from the teacher's. The labels must be complete
 * before appendReport, which reads only seatLabel and not seatOf. One clock reading supplies the
 * date and time texts for both the report and the journal record, so the two agree.
 */
#include "seatchange/report.h"

#include <cstdio>

#include "journal/journal.h"
#include "layout/layout_file.h"
#include "layout/seat_grid.h"
#include "seatchange/seat_change_record.h"
#include "services/number_form.h"
#include "services/sequential_file.h"

namespace mixdesk {

const std::string_view kCreditLine = "mixdesk ｾｷｶﾞｴﾌﾟﾛｸﾞﾗﾑ";

namespace {

constexpr float kLastCounter = 32766;
constexpr float kEndingColour = 6;
constexpr float kPromptColour = 19;
constexpr float kCreditColour = 3;
constexpr float kCreditPause = 10000;

std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

void printLine(SequentialFile& file, const std::string& text) {
  file.printItems({text}, true);
}

void printHeading(SequentialFile& file, std::string_view title, std::string_view date,
                  std::string_view time) {
  file.printItems({std::string(title), std::string(kReportTitleGap, ' '), std::string(date),
                   std::string(kReportDateGap, ' '), std::string(time)},
                  true);
}

void printDeskBox(SequentialFile& file) {
  // The desk box lines of the screen, each after 34 blanks.
  for (std::string_view line : kDeskBoxLines)
    printLine(file, std::string(kReportDeskIndent, ' ') + std::string(line));
}

// The seven seats of seat row r, left to right as the students see them, or right to
// left as the teacher does.
void printChartLine(SequentialFile& file, const ProgramState& state, int row, bool teacherView) {
  for (int c = 0; c < kSeatColumns; ++c) {
    // For row 1 the students' chart reads labels 7 to 13 and the teacher's 13 down to 7.
    int column = teacherView ? kSeatColumns - 1 - c : c;
    file.printField(state.seatLabel[kSeatColumns * row + column]);
    file.printItems({std::string(kReportFieldGap, ' ')}, false);
  }
  printLine(file, "");
}

}  // namespace

void completeSeatLabels(ProgramState& state) {
  float count = state.studentCount;
  // Labels the reveal already set are simply written again; after 999 this loop fills in the rest.
  for (float k = 1; k <= count; ++k) {
    if (state.vacant[toWhole(k)]) continue;  // a vacant number has no seat
    state.seatLabel[toWhole(state.seatOf[toWhole(k)])] = state.displayName[toWhole(k)];
  }
}

std::string reportDate(const ClockReading& clock) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-", clock.year);
  return text + twoDigits(clock.month) + "-" + twoDigits(clock.day);
}

std::string reportTime(const ClockReading& clock) {
  int hour = clock.hour, minute = clock.minute, second = clock.second;
  // Rounding carries upward one unit at a time: 09:59:59 with 50 hundredths becomes 10:00:00. The
  // date text is built separately, so 23:59:59.50 gives 24:00:00 under the old date.
  if (clock.hundredths >= 50) ++second;
  if (second == 60) second = 0, ++minute;
  if (minute == 60) minute = 0, ++hour;
  return twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

void appendReport(const ProgramState& state, std::string_view date, std::string_view time) {
  SequentialFile file(kReportFileName, "A");
  printLine(file, "");
  printLine(file, "");
  printHeading(file, kStudentViewTitle, date, time);
  printLine(file, "");
  printDeskBox(file);
  printLine(file, "");
  for (int row = 0; row < kSeatRows; ++row) printChartLine(file, state, row, false);
  printLine(file, "");
  printLine(file, "");
  printHeading(file, kTeacherViewTitle, date, time);
  printLine(file, "");
  // Rows run from the back here and each is mirrored, which together turn the chart by half a
  // circle; the desk box therefore follows the seats instead of preceding them.
  for (int row = kSeatRows - 1; row >= 0; --row) printChartLine(file, state, row, true);
  printLine(file, "");
  printDeskBox(file);
  file.close();
}

float advancedCounter(float counter) {
  float next = counter + 1;
  // 32765 gives 32766, and 32766 gives 1, so 0 is not reached by wrapping.
  return next == kLastCounter + 1 ? 1 : next;
}

void showEnding(Console& console) {
  console.setColour(kEndingColour);
  console.locate(22, 30);
  console.printText("席替えは終了しました。");
  console.setColour(kPromptColour);
  std::string key;
  do {
    // The prompt is placed and printed again on every poll; any key but a space is dropped.
    console.locate(23, 33);
    console.printText("PUSH SPACE KEY!!");
    key = console.pollKey();
  } while (key != " ");
  console.clearScreen();
  console.setColour(kCreditColour);
  console.locate(12, 30);
  console.printText(kCreditLine);
  console.pause(kCreditPause);
}

void finishSeatChange(Console& console, ProgramState& state) {
  completeSeatLabels(state);
  ClockReading clock = readClock();
  std::string date = reportDate(clock);
  std::string time = reportTime(clock);
  appendReport(state, date, time);
  const float next = advancedCounter(state.runCounter);
  // The record is built while state still holds the counter this change was drawn with; the next
  // one is passed beside it. Advancing runCounter earlier would lose the old value.
  appendJournalRecord(seatChangeRecord(state, next, date, time));
  state.runCounter = next;
  // Saves the advanced counter, so the next seat change loaded from this file starts from it.
  writeLayoutFile(state.runCounter, state.layoutMap);
  showEnding(console);
}

}  // namespace mixdesk
