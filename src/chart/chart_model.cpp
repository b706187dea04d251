/*
 * Builds a Chart from a journal record and answers what a page layout asks of it: titles, bounds,
 * and whether groups or readings occur. Names and labels come in as Shift-JIS and pass through
 * readableText, while seat fields are first cut to width by reportField. Seats are stored by their
 * student-view number, and seatAt maps a place on the page to that number for either view.
 */
#include "chart_model.h"

#include <algorithm>

#include "services/number_form.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

constexpr std::size_t kFieldWidth = 6;
// The label of an open seat nobody got: two blanks, ＊ in Shift-JIS, two blanks.
const std::string kEmptySeatLabel = "  \x81\x96  ";

}  // namespace

const char* viewName(View view) {
  return view == View::Student ? "生徒用" : "教師用";
}

int seatAt(View view, int line, int place) {
  const int seat = kSeatColumns * line + place;
  return view == View::Student ? seat : kChartSeats - 1 - seat;
}

std::string reportField(std::string_view label) {
  if (label.size() <= kFieldWidth) {
    return std::string(label) + std::string(kFieldWidth - label.size(), ' ');
  }
  // Walks from the start because a trail byte can have a lead byte's value, so byte 5 cannot be
  // judged alone. One single byte and two double ones stop at 5, where another lead byte forces
  // the blank; three double ones step from 4 to 6 and fit.
  std::size_t pos = 0;
  while (pos < kFieldWidth - 1) {
    pos += isLeadByte(static_cast<unsigned char>(label[pos])) ? 2 : 1;
  }
  if (pos == kFieldWidth - 1 && isLeadByte(static_cast<unsigned char>(label[pos]))) {
    return std::string(label.substr(0, pos)) + " ";
  }
  return std::string(label.substr(0, kFieldWidth));
}

std::string readableText(std::string_view sjis) {
  std::string text;
  // Testing byte by byte is sound only after conversion: in UTF-8 the bytes of a multi-byte
  // character are all 0x80 or above.
  for (char byte : sjisToUtf8(sjis)) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code == 0x7F) {
      appendUtf8(text, kReplacementCharacter);
    } else {
      text += byte;
    }
  }
  return text;
}

bool hasGroups(const Chart& chart) {
  for (const ChartStudent& student : chart.students) {
    if (student.group > 0) return true;
  }
  for (const ChartSeat& seat : chart.seats) {
    if (seat.group > 0) return true;
  }
  return false;
}

bool hasReadings(const Chart& chart) {
  for (const ChartStudent& student : chart.students) {
    if (!student.reading.empty()) return true;
  }
  for (const ChartSeat& seat : chart.seats) {
    if (!seat.reading.empty()) return true;
  }
  return false;
}

std::string chartTitle(const Chart& chart) {
  return chart.className.empty() ? std::string("座席表") : chart.className + "　座席表";
}

RoomBounds roomBounds(const Chart& chart, View view) {
  // Starts inside out so that the first open seat sets all four limits; a lastLine still at -1
  // means none was open.
  RoomBounds bounds{kSeatRows, -1, kSeatColumns, -1};
  for (int line = 0; line < kSeatRows; ++line) {
    for (int place = 0; place < kSeatColumns; ++place) {
      if (chart.seats[seatAt(view, line, place)].kind == SeatKind::Closed) continue;
      bounds.firstLine = std::min(bounds.firstLine, line);
      bounds.lastLine = std::max(bounds.lastLine, line);
      bounds.firstPlace = std::min(bounds.firstPlace, place);
      bounds.lastPlace = std::max(bounds.lastPlace, place);
    }
  }
  return bounds.lastLine < 0 ? RoomBounds{} : bounds;
}

// Later steps overwrite earlier ones: all seats start empty, then the closed ones are marked, then
// students are placed, so a student on a closed seat makes it Taken. className and the movedByHand
// flags keep their defaults.
Chart chartFromRecord(const JournalRecord& record) {
  Chart chart;
  chart.date = readableText(record.date);
  chart.time = readableText(record.time);
  chart.fromJournal = true;
  for (ChartSeat& seat : chart.seats) {
    seat.kind = SeatKind::Empty;
    seat.field = readableText(kEmptySeatLabel);
  }
  for (int closed : record.closedSeats) {
    if (closed < 0 || closed >= kChartSeats) continue;
    chart.seats[closed].kind = SeatKind::Closed;
    chart.seats[closed].field = std::string(kFieldWidth, ' ');
  }
  for (const JournalStudent& student : record.students) {
    if (student.vacant) continue;  // a vacant number has no seat and is nobody to list
    const bool seated = student.seat >= 0 && student.seat < kChartSeats;
    ChartStudent line{student.number,
                      readableText(student.fullName),
                      readableText(student.displayName),
                      seated ? student.seat : -1,
                      student.front,
                      student.reading,
                      student.group};
    if (seated) {
      ChartSeat& seat = chart.seats[student.seat];
      seat.kind = SeatKind::Taken;
      seat.number = student.number;
      seat.fullName = line.fullName;
      seat.displayName = line.displayName;
      seat.front = student.front;
      // Cut while still Shift-JIS, since the width counts its bytes: 山田 is 4 bytes there but 6 in
      // UTF-8.
      seat.field = readableText(reportField(student.displayName));
      seat.reading = student.reading;
      seat.group = student.group;
    }
    chart.students.push_back(std::move(line));
  }
  return chart;
}

}  // namespace mixdesk
