/*
 * Turns a Chart into UTF-8 text in the report's layout, or into CSV for a spreadsheet. The text
 * has one block per view and places the seats' ready-made fields in the order seatAt gives. The
 * CSV walks the students instead and derives row and column from the seat index. Both ask
 * anyMovedByHand whether hand moves need a place: a closing list in the text, a column in the CSV.
 */
#include "chart/chart_text.h"

#include <csv.h>

namespace mixdesk {
namespace {

const std::string kDeskIndent(34, ' ');
const std::string kBetweenSeats(6, ' ');
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

void appendHeading(std::string& text, const Chart& chart, View view) {
  text +=
      std::string(viewName(view)) + std::string(47, ' ') + chart.date + "   " + chart.time + "\n";
}

void appendDeskBox(std::string& text) {
  text += kDeskIndent + "┏━━━┓\n";
  text += kDeskIndent + "┃教　卓┃\n";
  text += kDeskIndent + "┗━━━┛\n";
}

void appendChartLines(std::string& text, const Chart& chart, View view) {
  for (int line = 0; line < kSeatRows; ++line) {
    for (int place = 0; place < kSeatColumns; ++place) {
      // The gap follows the last seat of a line too, since the report's lines end in these blanks
      // as well.
      text += chart.seats[seatAt(view, line, place)].field + kBetweenSeats;
    }
    text += "\n";
  }
}

// A text cell in double quotes, doubled quotes inside.
std::string quoted(const std::string& cell) {
  // Room for the worst case, every byte a quote to double plus the two outer quotes: the 5 bytes
  // of "A,B" with its own quotes get 12, of which 9 are used.
  std::string out(cell.size() * 2 + 2, '\0');
  out.resize(csv_write(out.data(), out.size(), cell.data(), cell.size()));
  return out;
}

// Zero or less gives an empty cell, so the seat index, where 0 is a real seat, must not pass
// through here.
std::string number(int value) {
  return value > 0 ? std::to_string(value) : "";
}

}  // namespace

static bool anyMovedByHand(const Chart& chart) {
  for (const ChartStudent& student : chart.students) {
    if (student.movedByHand) return true;
  }
  return false;
}

std::string chartAsText(const Chart& chart, const std::vector<View>& views) {
  std::string text;
  for (View view : views) {
    text += "\n\n";
    appendHeading(text, chart, view);
    if (view == View::Student) {
      text += "\n";
      appendDeskBox(text);
      text += "\n";
      appendChartLines(text, chart, view);
    } else {
      text += "\n";
      appendChartLines(text, chart, view);
      text += "\n";
      appendDeskBox(text);
    }
  }
  // The students moved by hand after the draw, named below the charts.
  if (anyMovedByHand(chart)) {
    text += "\n\nくじのあとで手で移した生徒:\n";
    for (const ChartStudent& student : chart.students) {
      if (!student.movedByHand || student.seat < 0) continue;
      text += "  " + number(student.number) + " " + student.fullName + "  前から" +
              std::to_string(rowFromFront(student.seat)) + "番目・左から" +
              std::to_string(columnFromLeft(student.seat)) + "列目\n";
    }
  }
  return text;
}

const char* seatIndexHeading() {
  return "座席番号（前の左端を 0 として横に数える）";
}

std::string chartAsCsv(const Chart& chart) {
  const bool readings = hasReadings(chart), groups = hasGroups(chart);
  std::string csv = kByteOrderMark;
  csv += "前から何番目,左から何列目,出席番号,氏名,表示名,";
  if (readings) csv += "ふりがな,";
  if (groups) csv += "班,";
  // A column for the students moved by hand after the draw, when there are any.
  const bool moved = anyMovedByHand(chart);
  // Optional columns need the same conditions and order here and in the rows below, or cells slip
  // under a wrong heading.
  csv += std::string("前の席の抽選,") + (moved ? "手で移動," : "") + seatIndexHeading() + "\r\n";
  for (const ChartStudent& student : chart.students) {
    const bool seated = student.seat >= 0;
    csv += (seated ? number(rowFromFront(student.seat)) : "") + "," +
           (seated ? number(columnFromLeft(student.seat)) : "") + "," + number(student.number) +
           "," + quoted(student.fullName) + "," + quoted(student.displayName) + ",";
    if (readings) csv += quoted(student.reading) + ",";
    if (groups) csv += number(student.group) + ",";
    // A chart from a report does not know the lottery, so the cell stays empty rather than saying
    // いいえ.
    csv += std::string(chart.fromJournal ? (student.front ? "はい" : "いいえ") : "") + "," +
           (moved ? std::string(student.movedByHand ? "はい" : "いいえ") + "," : "") +
           (seated ? std::to_string(student.seat) : "") + "\r\n";
  }
  return csv;
}

}  // namespace mixdesk
