// Helpers for the seat change tests: a scratch directory the test works in, the layout
// and roster files written byte by byte, and UTF-8 texts for comparing screen rows.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flow/program_state.h"

namespace mixdesk::testing {

// Makes a fresh directory, works in it, and removes it again.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mixdesk-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

inline void writeBytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

inline std::string utf8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

// Every closable seat: all seats but the 21 fixed ones.
inline std::set<int> closableSeats() {
  std::set<int> seats;
  for (int seat = 0; seat < kSeatCount; ++seat) seats.insert(seat);
  for (int seat :
       {2, 3, 4, 9, 10, 11, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 29, 30, 31, 32, 33}) {
    seats.erase(seat);
  }
  return seats;
}

}  // namespace mixdesk::testing
