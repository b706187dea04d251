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
      text += chart.seats[seatAt(view, line, place)].field + kBetweenSeats;
    }
    text += "\n";
  }
}

// A text cell in double quotes, doubled quotes inside.
std::string quoted(const std::string& cell) {
  std::string out(cell.size() * 2 + 2, '\0');
  out.resize(csv_write(out.data(), out.size(), cell.data(), cell.size()));
  return out;
}

std::string number(int value) {
  return value > 0 ? std::to_string(value) : "";
}

}  // namespace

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
  return text;
}

std::string chartAsCsv(const Chart& chart) {
  std::string csv = kByteOrderMark;
  csv += "出席番号,氏名,表示名,前から何番目,左から何列目,座席番号,前の席の抽選\r\n";
  for (const ChartStudent& student : chart.students) {
    const bool seated = student.seat >= 0;
    csv += number(student.number) + "," + quoted(student.fullName) + "," +
           quoted(student.displayName) + "," + (seated ? number(rowFromFront(student.seat)) : "") +
           "," + (seated ? number(columnFromLeft(student.seat)) : "") + "," +
           (seated ? std::to_string(student.seat) : "") + "," +
           (chart.fromJournal ? (student.front ? "はい" : "いいえ") : "") + "\r\n";
  }
  return csv;
}

}  // namespace mixdesk
