// The class folder's files as the program writes them, for tests and benchmarks to put
// down or to compare with: the layout file and the roster file, byte for byte.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mixdesk::testing {

// The full name and the display name of one student.
using Student = std::pair<std::string, std::string>;

// The layout file: the counter as written, then one entry per seat 0..55, -1 for an
// open seat and the seat index for a closed one.
inline std::string layoutFileBytes(std::string_view counter, const std::set<int>& closed = {}) {
  std::string bytes = std::string(counter) + "\r\n";
  for (int seat = 0; seat < 56; ++seat) {
    bytes += (closed.count(seat) ? std::to_string(seat) : std::string("-1")) + "\r\n";
  }
  return bytes;
}
inline std::string layoutFileBytes(int counter, const std::set<int>& closed = {}) {
  return layoutFileBytes(std::to_string(counter), closed);
}

// The roster file: the count, then the full name and the display name of each student.
inline std::string rosterFileBytes(const std::vector<Student>& students) {
  std::string bytes = std::to_string(students.size()) + "\r\n";
  for (const auto& [full, display] : students) {
    bytes += "\"" + full + "\",\"" + display + "\"\r\n";
  }
  return bytes;
}

// A class of n students named by attendance number: "生徒k" / "Sk" unless other
// prefixes are given.
inline std::vector<Student> numberedClass(int n, std::string_view fullPrefix = "生徒",
                                          std::string_view displayPrefix = "S") {
  std::vector<Student> students;
  for (int k = 1; k <= n; ++k) {
    students.emplace_back(std::string(fullPrefix) + std::to_string(k),
                          std::string(displayPrefix) + std::to_string(k));
  }
  return students;
}

}  // namespace mixdesk::testing
