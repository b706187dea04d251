// The seating chart of one seat change, whichever file it comes from: the date and time
// and what stands at each of the 56 seats (nothing, an empty desk or a student), with
// the names in UTF-8, and where each seat stands on the page in either view.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal_record.h"
#include "layout/seat_geometry.h"

namespace mixdesk {

constexpr int kChartSeats = kSeatColumns * kSeatRows;

// Why a chart cannot be made: the message says it for the user (file and line included).
class ChartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class SeatKind {
  Closed,  // not in the room: not drawn
  Empty,   // an open seat nobody got
  Taken,   // a student's seat
};

struct ChartSeat {
  SeatKind kind = SeatKind::Closed;
  int number = 0;            // attendance number; 0 when the source does not tell it
  std::string fullName;      // UTF-8; from a report file, the name as the report has it
  std::string displayName;   // UTF-8
  bool front = false;        // the seat came from the front-seat lottery
  bool movedByHand = false;  // the student was moved here by hand after the draw
  std::string field;         // the seat's 6-byte field of the report, in UTF-8
  std::string reading;       // UTF-8, how the name is read; empty when none is known
  int group = 0;             // the student's group (班), from 1; 0 for none
};

// One line of the CSV: a student of the journal, or a taken seat of a report.
struct ChartStudent {
  int number = 0;  // 0 when unknown (report file)
  std::string fullName;
  std::string displayName;
  int seat = -1;  // -1 for a student the seat change left without a seat
  bool front = false;
  std::string reading;       // UTF-8; empty when none is known
  int group = 0;             // from 1; 0 for none
  bool movedByHand = false;  // moved by hand after the draw
};

struct Chart {
  std::string className;  // UTF-8, for the heading; empty when not known
  std::string date;       // "YYYY-MM-DD"
  std::string time;       // "HH:MM:SS"
  std::array<ChartSeat, kChartSeats> seats;
  // The journal tells attendance numbers, full names and front seats; a report does not.
  bool fromJournal = false;
  std::vector<ChartStudent> students;  // by attendance number, or by seat for a report
};

enum class View {
  Student,  // the room as the students see it, the desk in front (at the top)
  Teacher,  // the same turned half a turn, as the teacher sees it from the desk
};

// The view's own name, as in the report: "生徒用" or "教師用".
const char* viewName(View view);

// The seat shown at a place of a view: line 0..7 from the top of the chart, place 0..6
// from its left. The teacher view is the student view turned half a turn.
int seatAt(View view, int line, int place);

// The lines and places of a view that hold the room's open seats (all of them when none
// is open): the part of the grid a chart lays out.
struct RoomBounds {
  int firstLine = 0, lastLine = kSeatRows - 1;
  int firstPlace = 0, lastPlace = kSeatColumns - 1;
};
RoomBounds roomBounds(const Chart& chart, View view);

// A seat's row from the front (1..8) and column from the left as the students see the
// room (1..7).
inline int rowFromFront(int seat) {
  return seat / kSeatColumns + 1;
}
inline int columnFromLeft(int seat) {
  return seat % kSeatColumns + 1;
}

// Whether any seat or student belongs to a group, or has a reading.
bool hasGroups(const Chart& chart);
bool hasReadings(const Chart& chart);

// The heading's title: "2年1組　座席表", or "座席表" alone when the class is not known.
std::string chartTitle(const Chart& chart);

// The 6-byte field in which the report writes a seat's label: shorter labels padded
// with blanks, longer ones cut at 6 bytes, or at 5 and a blank where the 6th byte
// would begin a double-byte character (Shift-JIS in, Shift-JIS out).
std::string reportField(std::string_view label);

// Shift-JIS text in UTF-8 for the charts: control characters, which would break a line
// or a cell, become U+FFFD as undecodable bytes do.
std::string readableText(std::string_view sjis);

// The chart of a journal record: its students with their seats and the closed seats.
Chart chartFromRecord(const JournalRecord& record);

}  // namespace mixdesk
