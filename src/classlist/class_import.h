// A class list file made into the class the roster file holds: the columns are found by
// the header row or by their count, display names are made where the list has none, and
// every check runs, each failure with its line, its column and what to do about it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classlist/text_decoding.h"
#include "flow/program_state.h"
#include "roster/class_details.h"
#include "seatchange/board.h"

namespace mixdesk {

// The bytes a name may take: what a line of the roster entry holds.
constexpr std::size_t kMaxNameBytes = 255;
// The bytes of a display name a seat's cell on the board shows.
constexpr std::size_t kCellBytes = kCellLabelColumns;
// Files larger than this are no class list.
constexpr std::size_t kMaxClassListBytes = 1 << 20;

// A failure (nothing is written) or a note (for the reader only).
struct Problem {
  int line = 0;            // from 1; 0 for the list as a whole
  int column = 0;          // the field, from 1; 0 for the whole line
  std::string columnName;  // the column's header, or its role without a header
  std::string what;        // what is wrong
  std::string todo;        // what to do about it
  bool inSheet = false;    // line and column are a worksheet's row and column
};

struct ImportedStudent {
  int line = 0;             // where the student's row starts
  std::string fullName;     // UTF-8
  std::string displayName;  // UTF-8
  bool madeDisplayName = false;
  std::string fullNameSjis;  // the names as the roster file holds them
  std::string displayNameSjis;
  std::string reading;  // UTF-8, empty when the list has none
  Sex sex = Sex::None;
  bool vacant = false;  // a number the list skips: the placeholder 「（欠番）」
};

struct ClassImport {
  Encoding encoding = Encoding::Utf8;
  bool byteOrderMark = false;
  char separator = ',';             // see csv_table.h; kNoSeparator for a plain list
  bool understood = false;          // the encoding and the separator are known
  bool workbook = false;            // read from an Excel workbook: lines are its rows
  std::string sheet;                // the workbook's sheet read
  std::vector<std::string> sheets;  // all the workbook's sheets, when its sheet list was read
  int headerLine = 0;               // 0 when the list has no header row
  int numberColumn = -1;            // the columns taken, from 0; -1 when absent
  int fullNameColumn = -1;
  int displayNameColumn = -1;
  int readingColumn = -1;
  int sexColumn = -1;
  std::vector<ImportedStudent> students;  // by attendance number, vacant ones included
  std::vector<Problem> errors;
  std::vector<Problem> notes;
  bool accepted() const { return errors.empty(); }
  // True when a student has a reading or a sex, or a number is vacant.
  bool hasDetails() const;
};

// The class's details the import gives (readings, sexes, vacant numbers), by number.
std::vector<ClassDetail> detailsOf(const ClassImport& imported);

// Reads a class list: CSV (comma, tab or semicolon) or a plain list of full names, in
// UTF-8 or CP932 (detected unless given). The students are only usable when accepted().
ClassImport importClassList(std::string_view bytes, std::optional<Encoding> encoding);

// Reads a sheet of an Excel workbook (.xlsx), the first unless named, as a CSV file's
// rows; the same checks, each problem naming its cell as Excel does ("C12").
ClassImport importClassWorkbook(std::string_view bytes, const std::string& sheet);

// Puts an accepted class into the state as the roster entry would have typed it.
void fillRoster(const ClassImport& imported, ProgramState& state);

// What was found, for the reader: "CP932, comma-separated, header row on line 1".
std::string describeSource(const ClassImport& imported);
// A problem as the command lists it: "line 4, column 2 (氏名): WHAT" and, on a line of
// its own, what to do.
std::string describeProblem(const Problem& problem);

// What a seat's cell on the board shows of a display name (Shift-JIS), without the
// blanks that fill the cell.
std::string shownInCell(std::string_view sjis);

}  // namespace mixdesk
