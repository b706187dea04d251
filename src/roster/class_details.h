// The class's details beside the roster file: "SEITO.CSV" (UTF-8) holds, by attendance
// number, the full name the detail belongs to, the reading, the sex (男/女 or none) and
// whether the number is vacant. The roster file keeps its own form; what it cannot hold
// lives here. A detail applies only while the roster file holds the same full name at
// the same number; otherwise it is set aside with a note and never given to another
// student.
//
// The file: a header row, then one row per attendance number that has a detail, CR LF
// line ends, fields quoted as CSV quotes them when they hold a comma, a quote or a line
// break:
//   番号,氏名,よみ,性別,欠番
//   1,山田 太郎,やまだ たろう,男,
//   17,（欠番）,,,欠番
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/program_state.h"
#include "roster/student_sex.h"

namespace mixdesk {

inline constexpr const char* kDetailsFileName = "SEITO.CSV";
// Where `roster import` keeps the details file it replaces (as SEITO.BAK keeps SEITO.DAT).
inline constexpr const char* kDetailsBackupName = "SEITO.CSV.BAK";

// The roster file's name for a vacant number: 「（欠番）」 in Shift-JIS (written as bytes,
// for this header is also compiled where literals are UTF-8), a name the roster entry
// would take; also its display name.
inline constexpr const char* kVacantNameSjis = "\x81\x69\x8C\x87\x94\xD4\x81\x6A";

// One row of the details file; texts are UTF-8.
struct ClassDetail {
  int number = 0;
  std::string fullName;
  std::string reading;
  Sex sex = Sex::None;
  bool vacant = false;
  int line = 0;  // the row's line in the file (0 when made, not read)
};

struct ClassDetails {
  std::vector<ClassDetail> rows;  // in the order of the file
  // Why a row could not be read (UTF-8, Japanese): "3行目：番号がありません".
  std::vector<std::string> problems;
};

// The details as they apply to the roster loaded: by attendance number 0..60.
struct AppliedDetails {
  std::array<std::string, kArraySize> reading{};  // UTF-8, empty when none
  std::array<Sex, kArraySize> sex{};
  std::array<bool, kArraySize> vacant{};
  // A note (UTF-8, Japanese) for every detail set aside and every row not read.
  std::vector<std::string> notes;
  bool any() const;
  int vacantCount() const;
};

// A sex as schools write it: 男/女, M/F (either case), 1/2, 男子/女子, boy/girl; empty
// gives None; nothing for anything else.
std::optional<Sex> parseSex(std::string_view utf8);
// 男, 女 or the empty text.
std::string sexText(Sex sex);

ClassDetails parseDetails(std::string_view utf8);
std::string formatDetails(const std::vector<ClassDetail>& rows);

// The details set against the roster: a row applies when its number is in the class and
// the roster's full name at that number (Shift-JIS) is the row's name; a vacant row
// applies also to the vacant name 「（欠番）」.
AppliedDetails applyDetails(const ClassDetails& details, const ProgramState& roster);

// The details file of the current directory, nothing when there is none. The one place
// this module opens it.
std::optional<std::string> readDetailsText();
// Replaces the details file with text (through a temporary file and a rename).
void writeDetailsText(const std::string& text);
// Removes the details file when there is one.
void removeDetailsFile();

// The details file read and applied to the roster in state; nothing applies without one.
AppliedDetails loadDetails(const ProgramState& roster);

// At the start of a seat change, after the roster file: sets vacant, anyVacant and sex
// of the state from the details file; all stay false and 0 without one. A file that
// cannot be read stops the program with error 75 naming it.
void readClassDetails(ProgramState& state);

}  // namespace mixdesk
