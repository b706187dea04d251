// Helpers for the seat change tests: the layout and roster files as the program writes
// them, a class loaded into the state, and the keys and results of the reveals, beside
// the shared work directory, file bytes and UTF-8 texts.
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flow/program_state.h"
#include "layout/seat_grid.h"
#include "support/utf8.h"
#include "support/work_directory.h"

namespace mixdesk::testing {

// The layout file as the program writes it.
inline std::string layoutBytes(int counter, const std::set<int>& closed) {
  std::string bytes = std::to_string(counter) + "\r\n";
  for (int seat = 0; seat < kSeatCount; ++seat) {
    bytes += (closed.count(seat) ? std::to_string(seat) : std::string("-1")) + "\r\n";
  }
  return bytes;
}

// The roster file as the program writes it: full name and display name per student.
inline std::string rosterBytes(const std::vector<std::pair<std::string, std::string>>& students) {
  std::string bytes = std::to_string(students.size()) + "\r\n";
  for (const auto& [full, display] : students) {
    bytes += "\"" + full + "\",\"" + display + "\"\r\n";
  }
  return bytes;
}

// A class of n students "生徒k" / "Sk".
inline std::vector<std::pair<std::string, std::string>> numberedClass(int n) {
  std::vector<std::pair<std::string, std::string>> students;
  for (int k = 1; k <= n; ++k) {
    students.emplace_back("生徒" + std::to_string(k), "S" + std::to_string(k));
  }
  return students;
}

// Layout, roster and open seats put into the state as the loading would.
inline void loadState(ProgramState& state, float counter, const std::set<int>& closed,
                      const std::vector<std::pair<std::string, std::string>>& students) {
  state.runCounter = counter;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    state.layoutMap[seat] = closed.count(seat) ? static_cast<float>(seat) : -1.0f;
  }
  state.studentCount = static_cast<float>(students.size());
  for (std::size_t k = 1; k <= students.size(); ++k) {
    state.fullName[k] = students[k - 1].first;
    state.displayName[k] = students[k - 1].second;
  }
}

// The keys of one reveal: the attendance number, "y" at the confirmation, and any key
// to start the drawing.
inline std::string reveal(int k) {
  return std::to_string(k) + "\ry ";
}

// The seats of students 1..n.
inline std::vector<float> seatsOf(const ProgramState& state, int students) {
  return std::vector<float>(state.seatOf.begin() + 1, state.seatOf.begin() + 1 + students);
}

// Every closable seat: all seats but the 21 fixed ones.
inline std::set<int> closableSeats() {
  std::set<int> seats;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (!isFixedSeat(static_cast<float>(seat))) seats.insert(seat);
  }
  return seats;
}

}  // namespace mixdesk::testing
