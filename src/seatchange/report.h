// The end of a seat change: every student's name put into the label of their seat, the
// report of both seating charts appended to "ZASEKI.DAT" and the record of the seat
// change to the journal, the run counter advanced and the layout file rewritten, then
// the ending screens.
#pragma once

#include <string>
#include <string_view>

#include "flow/program_state.h"
#include "seatchange/report_format.h"
#include "services/class_folder.h"
#include "services/clock.h"
#include "services/console.h"

namespace mixdesk {

// The line shown alone after the end: the program's name and "席替えプログラム" in
// half-width katakana, 20 half-width characters (Shift-JIS bytes, one a cell).
extern const std::string_view kCreditLine;

// seatLabel(seatOf(k)) = displayName(k) for every student.
void completeSeatLabels(ProgramState& state);

// "YYYY-MM-DD".
std::string reportDate(const ClockReading& clock);
// "HH:MM:SS" rounded to the nearest second; the hours do not wrap (24:00:00).
std::string reportTime(const ClockReading& clock);

// Appends the 32 lines of one report; on a failure the file keeps its old length.
void appendReport(const ProgramState& state, std::string_view date, std::string_view time);

// The counter of the next seat change: one more, 32766 followed by 1.
float advancedCounter(float counter);

// "席替えは終了しました。" and the Space prompt, then the credit line and its pause.
void showEnding(Console& console);

// Labels, report, journal record, counter, layout file and ending, in this order.
void finishSeatChange(Console& console, ProgramState& state);

}  // namespace mixdesk
