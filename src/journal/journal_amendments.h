// The journal's lines of other kinds than a seat change: a hand change ("moves": students
// moved to other seats by hand after a draw) and a cancellation ("void": a seat change
// thrown away, never deleted). Each names the seat change it changes by its number; the
// seat-change lines alone are numbered, so these lines never shift the numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mixdesk {

inline constexpr const char* kMovesKind = "moves";
inline constexpr const char* kVoidKind = "void";

// One student's seat before and after a hand change (seat indexes 0..55, row * 7 + column).
struct HandMove {
  int number = 0;        // attendance number
  std::string fullName;  // Shift-JIS bytes, as the seat change's record has it
  int from = -1;
  int to = -1;
  bool operator==(const HandMove&) const = default;
};

struct JournalAmendment {
  enum class Kind { Moves, Void };
  Kind kind = Kind::Moves;
  int seatChange = 0;          // the number of the seat change it changes, from 1
  std::string seatChangeDate;  // that seat change's date and time, to check the number by
  std::string seatChangeTime;
  std::string date;  // "YYYY-MM-DD" and "HH:MM:SS" of the change itself
  std::string time;
  std::vector<HandMove> moves;  // Moves: one per student whose seat changed
  std::string reason;           // UTF-8; may be empty for Moves
  // Moves: made with --force although it broke rules in force; the rules' sentences.
  std::vector<std::string> brokenRules;
  bool operator==(const JournalAmendment&) const = default;
};

// The JSON text of the line (no line end): "kind" first, then "version", "seatChange",
// "seatChangeDate", "seatChangeTime", "date", "time", then for "moves" the list "moves"
// of {"number", "fullName", "fullNameSjis", "from": {"seat", "row", "column"}, "to": ...}
// and "brokenRules", and last "reason".
std::string amendmentTextOf(const JournalAmendment& amendment);

// The amendment a JSON line of kind "moves" or "void" holds, or why it is none (error).
std::optional<JournalAmendment> parseAmendment(std::string_view text, std::string& error);

// True for the kinds this program knows besides the seat change.
bool isAmendmentKind(std::string_view kind);

}  // namespace mixdesk
