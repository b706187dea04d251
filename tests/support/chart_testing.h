// Fixtures of the chart tests: a class of 38 in a room with two side columns mostly
// closed, as a journal record (names in Shift-JIS), and the same seat change as the
// report file the seat change appends.
#pragma once

#include <string>
#include <vector>

#include "chart/chart_model.h"
#include "journal/journal_record.h"
#include "services/sjis.h"

namespace mixdesk::testing {

inline std::string sjis(const std::string& utf8) {
  std::string bytes;
  utf8ToSjis(utf8, bytes);
  return bytes;
}

// The class: full name and display name (UTF-8). Student 37 has a long full name and a
// display name of 7 half-width katakana, which the report cuts to 6.
inline const std::vector<std::pair<std::string, std::string>>& fixtureClass() {
  static const std::vector<std::pair<std::string, std::string>> students{
      {"青木一郎", "青木"},
      {"石田花子", "石田"},
      {"上野健太", "上野"},
      {"遠藤美咲", "遠藤"},
      {"大野翔", "大野"},
      {"加藤さくら", "加藤"},
      {"木村大輔", "木村"},
      {"久保陽菜", "久保"},
      {"小林拓海", "小林"},
      {"斉藤結衣", "斉藤"},
      {"佐々木蓮", "佐々木"},
      {"清水葵", "清水"},
      {"鈴木悠真", "鈴木"},
      {"高橋芽依", "高橋"},
      {"田中湊", "田中"},
      {"千葉凛", "千葉"},
      {"土屋大和", "土屋"},
      {"中村彩花", "中村"},
      {"西田陸", "西田"},
      {"野口莉子", "野口"},
      {"橋本蒼", "橋本"},
      {"林美月", "林"},
      {"福田颯太", "福田"},
      {"藤井心春", "藤井"},
      {"松本樹", "松本"},
      {"宮崎紬", "宮崎"},
      {"村上律", "村上"},
      {"森結菜", "森"},
      {"山口悠人", "山口"},
      {"山田杏", "山田"},
      {"横山蒼空", "横山"},
      {"吉田楓", "吉田"},
      {"渡辺湊斗", "渡辺"},
      {"和田澪", "和田"},
      {"長谷川陽翔", "長谷川"},
      {"小野寺日葵", "小野寺"},
      {"マクシミリアン・シュナイダー", "ｼｭﾅｲﾀﾞｰ"},
      {"武者小路実篤", "武者小路"},
  };
  return students;
}

// Seats 0, 6, 7, 13, 14, 20, 21, 27, 28, 34, 35, 41, 49 and 55 are closed: 42 open seats,
// 38 taken, the seats 42, 46, 47 and 53 left empty.
inline const std::vector<int>& fixtureClosedSeats() {
  static const std::vector<int> closed{0, 6, 7, 13, 14, 20, 21, 27, 28, 34, 35, 41, 49, 55};
  return closed;
}

// Student k's seat, the front requesters 3, 8 and 20 in the front block.
inline int fixtureSeat(int k) {
  static const int seats[] = {
      -1,                                                  // (no student 0)
      12, 9,  3,  26, 44, 31, 52, 2,  40, 15, 23, 38, 51,  // 1..13
      8,  24, 45, 36, 29, 19, 4,  33, 1,  16, 50, 43, 39,  // 14..26
      32, 11, 22, 37, 54, 5,  10, 30, 18, 48, 25, 17,      // 27..38
  };
  return seats[k];
}

inline JournalRecord fixtureRecord() {
  JournalRecord record;
  record.date = "2025-04-08";
  record.time = "08:30:05";
  record.counter = 12;
  record.nextCounter = 13;
  record.closedSeats = fixtureClosedSeats();
  record.frontCount = 3;
  record.frontAttempts = {{3, 8, 20}};
  const auto& students = fixtureClass();
  for (int k = 1; k <= static_cast<int>(students.size()); ++k) {
    JournalStudent student;
    student.number = k;
    student.fullName = sjis(students[k - 1].first);
    student.displayName = sjis(students[k - 1].second);
    student.seat = fixtureSeat(k);
    student.row = rowFromFront(student.seat);
    student.column = columnFromLeft(student.seat);
    student.front = k == 3 || k == 8 || k == 20;
    record.students.push_back(student);
  }
  for (int seat = 0; seat < kChartSeats; ++seat) record.labels[seat] = "  \x81\x96  ";
  for (int seat : record.closedSeats) record.labels[seat] = " ";
  for (const JournalStudent& student : record.students) {
    record.labels[student.seat] = student.displayName;
  }
  return record;
}

// A class of `students` in a room whose open seats are the student view's lines
// [0, lines) and places [firstPlace, firstPlace + places), taken in order, the rest of
// the room's seats empty: long names with and without blanks, readings and groups on
// some students.
inline Chart roomChart(int students, int lines, int firstPlace, int places) {
  static const char* const kNames[] = {
      "青木　一郎",     "グエン　ヴァン　アン", "マクシミリアン・シュナイダー",
      "佐々木　蓮",     "長谷川　陽翔",         "林　杏",
      "武者小路　実篤", "小野寺　日葵",         "山田　花子",
      "森　結菜"};
  Chart chart;
  chart.className = "2年1組";
  chart.date = "2025-04-08";
  chart.time = "08:30:05";
  chart.fromJournal = true;
  int number = 0;
  for (int line = 0; line < kSeatRows; ++line) {
    for (int place = 0; place < kSeatColumns; ++place) {
      const int seat = seatAt(View::Student, line, place);
      ChartSeat& chartSeat = chart.seats[seat];
      const bool open = line < lines && place >= firstPlace && place < firstPlace + places;
      chartSeat.kind = !open               ? SeatKind::Closed
                       : number < students ? SeatKind::Taken
                                           : SeatKind::Empty;
      if (chartSeat.kind != SeatKind::Taken) continue;
      ++number;
      chartSeat.number = number;
      chartSeat.fullName = kNames[number % 10];
      if (number % 10 > 2) chartSeat.fullName += std::to_string(number);
      chartSeat.displayName = chartSeat.fullName.substr(0, 6);
      if (number % 3 == 0) chartSeat.reading = "よみがな";
      chartSeat.group = (number - 1) / 6 + 1;
      chart.students.push_back({number, chartSeat.fullName, chartSeat.displayName, seat, false,
                                chartSeat.reading, chartSeat.group});
    }
  }
  return chart;
}

}  // namespace mixdesk::testing
