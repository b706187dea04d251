// A class folder for the journal's tests: a layout with closed seats and a class with
// Japanese names, a name holding a PC-98 line code and one holding a byte that does not
// decode, and the keys of a seat change on them with a given-up front attempt.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "services/sjis.h"
#include "support/class_files.h"

namespace mixdesk::testing {

// The Shift-JIS bytes of a u8"" text (u8 literals are UTF-8 whatever the folder's
// character set, so this header serves both kinds of test sources).
inline std::string sjisOf(const char8_t* utf8) {
  std::string sjis;
  utf8ToSjis(reinterpret_cast<const char*>(utf8), sjis);
  return sjis;
}

// Every seat that may be closed (all but the 21 fixed ones).
inline std::set<int> closableSeatsForJournal() {
  std::set<int> seats;
  for (int seat = 0; seat < 56; ++seat) seats.insert(seat);
  for (int seat :
       {2, 3, 4, 9, 10, 11, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 29, 30, 31, 32, 33}) {
    seats.erase(seat);
  }
  return seats;
}

inline const std::set<int> kJournalClosedSeats = {0, 6, 35, 41, 49, 55};
inline constexpr int kJournalCounter = 5;

// Eight students; student 4's names hold the line code ┃ (0x86A5), student 5's full name
// a lone 0xFF byte.
inline std::vector<std::pair<std::string, std::string>> journalClass() {
  return {
      {sjisOf(u8"山田太郎"), sjisOf(u8"山田")},
      {sjisOf(u8"佐藤花子"), sjisOf(u8"佐藤")},
      {sjisOf(u8"鈴木一郎"), sjisOf(u8"鈴木")},
      {sjisOf(u8"高橋") + "\x86\xA5" + sjisOf(u8"次郎"), "\x86\xA5" + sjisOf(u8"高橋")},
      {sjisOf(u8"田中") + "\xFF", sjisOf(u8"田中")},
      {"John Smith", "JOHN"},
      {sjisOf(u8"伊藤美咲"), sjisOf(u8"伊藤")},
      {sjisOf(u8"渡辺"), sjisOf(u8"渡辺")},
  };
}

// From the title: two front requesters wanted, student 3 seated, then 999 gives the
// attempt up; two again, students 4 and 1 seated; 999 reveals everybody; Space ends.
inline const std::string kJournalSeatChangeKeys = " 2\r3\ry 999\r2\r4\ry 1\ry 999\r ";

}  // namespace mixdesk::testing
