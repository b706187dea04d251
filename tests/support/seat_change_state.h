// A class loaded into the program state as the seat change loads it, and the keys and
// results of the reveals, for the tests of the board, the lotteries and the report.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "flow/program_state.h"
#include "layout/seat_grid.h"
#include "support/class_files.h"

namespace mixdesk::testing {

// Layout, roster and open seats put into the state as the loading would.
inline void loadState(ProgramState& state, float counter, const std::set<int>& closed,
                      const std::vector<Student>& students) {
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
