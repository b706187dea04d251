/*
 * Turns a class list, as CSV text or an .xlsx sheet, into students for the roster, or into errors
 * and notes that say where to look and what to do. importClassList decodes and splits the text and
 * importClassWorkbook has the sheet read for it; both then hand a CsvTable to Importer::runTable.
 * There the columns are settled first, then each row is checked, and display names and vacant
 * numbers are made once accepted() holds. finish() empties the students of a list that is not
 * accepted and puts the errors in line order. fillRoster and detailsOf take a student's place in
 * the finished list as the attendance number, so the order of the students must be kept.
 */
#include "classlist/class_import.h"

#include <algorithm>
#include <map>
#include <set>

#include "classlist/csv_table.h"
#include "classlist/workbook_table.h"
#include "cli/common_forms.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "roster/roster_file.h"
#include "seatchange/board.h"
#include "services/sequential_file.h"
#include "services/sjis.h"

namespace mixdesk {

namespace {

// What a column of the list holds; findColumns gives each role its own Column member of Importer.
enum class Role { Number, FullName, DisplayName, Reading, Sex };

constexpr char32_t kIdeographicSpace = U'\u3000';

// The names a header cell may give a column, compared after headerKey().
struct HeaderName {
  // Must be written as headerKey() leaves a cell (lower case, half-width, no blanks or dots), or
  // no header can match it.
  const char* key;
  Role role;
};
// headerKey() does not turn katakana into hiragana, so ふりがな and フリガナ each need a line of their
// own. The comparison is of whole keys: a cell with more text around the name is no header.
constexpr HeaderName kHeaderNames[] = {
    {"出席番号", Role::Number},
    {"番号", Role::Number},
    {"no", Role::Number},
    {"number", Role::Number},
    {"氏名", Role::FullName},
    {"名前", Role::FullName},
    {"name", Role::FullName},
    {"fullname", Role::FullName},
    {"表示名", Role::DisplayName},
    {"略称", Role::DisplayName},
    {"shortname", Role::DisplayName},
    {"displayname", Role::DisplayName},
    {"ふりがな", Role::Reading},
    {"フリガナ", Role::Reading},
    {"よみ", Role::Reading},
    {"よみがな", Role::Reading},
    {"読み", Role::Reading},
    {"カナ", Role::Reading},
    {"reading", Role::Reading},
    {"furigana", Role::Reading},
    {"性別", Role::Sex},
    {"男女", Role::Sex},
    {"sex", Role::Sex},
    {"gender", Role::Sex},
};

// A header cell as compared: full-width ASCII made half-width, letters in lower case,
// blanks, dots, hyphens and underscores left out ("Short Name", "No.", "Ｎｏ").
std::string headerKey(std::string_view cell) {
  std::u32string key;
  for (char32_t c : codePointsOf(cell)) {
    // The full-width forms from ！ to ～ stand in the same order as ASCII ! to ~, so one offset
    // converts them. This comes before the lower-casing and the skipping, which test half-width
    // characters: "Ｎｏ．" becomes "No." and then "no".
    if (c >= U'！' && c <= U'～') c = c - U'！' + U'!';
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    if (c == U' ' || c == kIdeographicSpace || c == U'.' || c == U'-' || c == U'_') continue;
    key += c;
  }
  return utf8Of(key);
}

std::optional<Role> headerRole(std::string_view cell) {
  const std::string key = headerKey(cell);
  for (const HeaderName& name : kHeaderNames) {
    if (key == name.key) return name.role;
  }
  return std::nullopt;
}

// Drops the half-width blanks at the end. Cutting byte by byte suits Shift-JIS too, as 0x20 is
// never the second byte of a character there.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool isBlank(char32_t c) {
  return c == U' ' || c == kIdeographicSpace;
}

// A field as a name: each line break or tab inside it becomes one blank (a cell typed
// on two lines is one name), and blanks at either end are dropped.
std::u32string cleanField(std::string_view field) {
  std::u32string text;
  const std::u32string points = codePointsOf(field);
  for (std::size_t i = 0; i < points.size(); ++i) {
    char32_t c = points[i];
    // Of a CR LF pair the CR is dropped and the LF becomes the blank, so that one line break does
    // not leave two blanks.
    if (c == U'\r' && i + 1 < points.size() && points[i + 1] == U'\n') continue;
    if (c == U'\r' || c == U'\n' || c == U'\t') c = U' ';
    text += c;
  }
  const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
  // In a field of blanks alone the first search ends at the end and the second at the beginning,
  // so first < last fails and the result is empty.
  return first < last ? std::u32string(first, last) : std::u32string();
}

// An attendance number: digits only, half-width or full-width; nullopt otherwise.
std::optional<int> numberOf(std::u32string_view text) {
  // Four digits keep the value at 9999 or less, so the sum below cannot overflow an int. Leading
  // zeros count as digits: "0012" is 12, while "00012" is refused. Zero passes here and is left to
  // the range check in checkNumbers.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char32_t c : text) {
    if (c >= U'０' && c <= U'９') c = c - U'０' + U'0';
    if (c < U'0' || c > U'9') return std::nullopt;
    value = value * 10 + static_cast<int>(c - U'0');
  }
  return value;
}

// At least four hexadecimal digits, more where the character needs them: "U+000B", but "U+20BB7"
// for 𠮷.
std::string codePointName(char32_t c) {
  return formatMessage("U+%04X", static_cast<unsigned>(c));
}

// A character for a message: quoted, with its code point.
std::string quotedCharacter(char32_t c) {
  return formatMessage("\"%s\" (%s)", utf8Of(std::u32string(1, c)).c_str(),
                       codePointName(c).c_str());
}

struct Column {
  // Counted from 0, as CsvRow::fields is; -1 while the list has no such column. Problem counts
  // columns from 1.
  int index = -1;
  std::string name;  // the header cell, or the role's name
};

// Checks one list and writes into the ClassImport given to it. It keeps state from one step to the
// next, so each list needs a new Importer, with one call of run() or runTable().
class Importer {
 public:
  explicit Importer(ClassImport& result) : result_(result) {}

  void run(std::string_view bytes, std::optional<Encoding> encoding);
  // The checks on the rows, however they were read.
  void runTable(const CsvTable& table);

 private:
  void error(int line, const Column* column, std::string what, std::string todo) {
    result_.errors.push_back(problem(line, column, std::move(what), std::move(todo)));
  }
  void note(int line, const Column* column, std::string what, std::string todo) {
    result_.notes.push_back(problem(line, column, std::move(what), std::move(todo)));
  }
  // A line of 0 means the problem belongs to the list as a whole; without a column, the problem's
  // column fields keep their defaults.
  static Problem problem(int line, const Column* column, std::string what, std::string todo) {
    Problem p;
    p.line = line;
    if (column != nullptr) {
      p.column = column->index + 1;
      p.columnName = column->name;
    }
    p.what = std::move(what);
    p.todo = std::move(todo);
    return p;
  }

  // False when the columns cannot be told apart or there is no column of full names, after the
  // error has been added; runTable then stops, as no row can be read.
  bool findColumns(const std::vector<CsvRow>& rows);
  bool checkName(const std::u32string& name, int line, const Column& column, std::string& sjis);
  void checkNumbers(const std::vector<std::optional<int>>& numbers);
  void makeDisplayNames();
  void addDisplayNotes();

  void addVacantNumbers();

  // Held by reference, so the result must outlive the Importer.
  ClassImport& result_;
  Column number_, fullName_, displayName_, reading_, sex_;
  // In step with result_.students, index for index, until addVacantNumbers inserts its
  // placeholders.
  std::vector<CsvRow> rows_;  // the students' rows
  // Set by run() when some bytes did not decode, so that checkName does not report their
  // replacement characters a second time. It stays false for a workbook, which does not go through
  // run().
  bool decodingFailed_ = false;
  // Empty when the list gives no numbers, and the students are then numbered by their place.
  std::vector<int> numbers_;  // the attendance numbers of the rows, when they pass
};

// A row with one filled cell at most: blank, or a title such as 「2年1組 名簿」.
bool isTitleRow(const CsvRow& row) {
  int filled = 0;
  for (const std::string& cell : row.fields) filled += cleanField(cell).empty() ? 0 : 1;
  return filled <= 1;
}

// One known name is enough, so other columns may have headings the program does not know;
// findColumns skips those.
bool isHeaderRow(const CsvRow& row) {
  for (const std::string& cell : row.fields) {
    if (headerRole(cell)) return true;
  }
  return false;
}

// How far down a header is looked for below title and blank rows.
constexpr std::size_t kHeaderSearchRows = 5;

// The index of the header row: the first row, or one below title and blank rows only,
// among the first few; 0 when there is none (the first row is then a student's).
std::size_t headerIndex(const std::vector<CsvRow>& rows) {
  for (std::size_t i = 0; i < rows.size() && i < kHeaderSearchRows; ++i) {
    // Asked before isTitleRow, because a header of the single cell 氏名 has one filled cell and
    // would pass for a title too.
    if (isHeaderRow(rows[i])) return i;
    if (!isTitleRow(rows[i])) break;
  }
  return 0;
}

// The rows must not be empty: the first one is read without a check. The role names set here serve
// in messages until a header cell replaces them.
bool Importer::findColumns(const std::vector<CsvRow>& rows) {
  number_.name = tr("attendance number");
  fullName_.name = tr("full name");
  displayName_.name = tr("display name");
  reading_.name = tr("reading");
  sex_.name = tr("sex");
  const std::size_t headerAt = headerIndex(rows);
  const CsvRow& first = rows[headerAt];
  // headerIndex gives 0 both for a header in the first row and for none at all, so the row itself
  // has to be asked again.
  const bool header = isHeaderRow(first);
  if (header && headerAt > 0) {
    note(rows.front().line, nullptr,
         formatMessage(tr("the lines above the header on line %d were skipped as a title"),
                       first.line),
         tr("check that no student stands there"));
  }
  if (header) {
    result_.headerLine = first.line;
    for (std::size_t i = 0; i < first.fields.size(); ++i) {
      const std::optional<Role> role = headerRole(first.fields[i]);
      if (!role) continue;
      Column& column = *role == Role::Number        ? number_
                       : *role == Role::FullName    ? fullName_
                       : *role == Role::DisplayName ? displayName_
                       : *role == Role::Reading     ? reading_
                                                    : sex_;
      const Column here{static_cast<int>(i), utf8Of(cleanField(first.fields[i]))};
      // The first column of a kind is kept, and a later one is an error instead of silently taking
      // its place.
      if (column.index >= 0) {
        error(first.line, &here,
              formatMessage(tr("a second column of the same kind as column %d (%s)"),
                            column.index + 1, column.name.c_str()),
              tr("keep one of the two columns, or rename the other"));
        continue;
      }
      // From here on messages name the column as the teacher headed it.
      column = here;
    }
    // The full names are the one column a header must have; the others may be missing.
    if (fullName_.index < 0) {
      error(first.line, nullptr, tr("the header row has no column of full names"),
            tr("head the column of full names with 氏名, 名前 or name"));
      return false;
    }
    rows_.assign(rows.begin() + static_cast<std::ptrdiff_t>(headerAt) + 1, rows.end());
    return true;
  }
  // Without a header, the number of columns says what they are.
  rows_ = rows;
  // The width is that of the widest row, not counting empty cells at its end: a row "山田,," is one
  // column wide, so trailing commas do not make a list of names look like a table.
  std::size_t columns = 0;
  const CsvRow* widest = &rows.front();
  for (const CsvRow& row : rows) {
    std::size_t used = row.fields.size();
    while (used > 0 && cleanField(row.fields[used - 1]).empty()) --used;
    // On a tie the earlier row is kept, and the error below points at the first of the widest
    // rows.
    if (used > columns) {
      columns = used;
      widest = &row;
    }
  }
  if (columns > 3) {
    error(widest->line, nullptr,
          formatMessage(tr("%zu columns and no header row to say which is which"), columns),
          tr("add a header row (出席番号,氏名,表示名), or keep only those three columns"));
    return false;
  }
  // Two columns whose first holds only numbers are the attendance numbers and the names.
  bool firstIsNumbers = columns == 2;
  for (const CsvRow& row : rows) {
    // One row is enough to decide against numbers, and an empty first cell counts as no number.
    // With "1,山田" and "2,鈴木" the columns are number and full name; with "山田 太郎,山田" they are full
    // name and display name.
    firstIsNumbers = firstIsNumbers && numberOf(cleanField(row.fields[0])).has_value();
  }
  // With three columns the first is taken as the numbers whatever it holds; a cell there that is
  // no number is reported later, with its row.
  if (columns == 3 || firstIsNumbers) {
    number_.index = 0;
    fullName_.index = 1;
    displayName_.index = columns == 3 ? 2 : -1;
  } else {
    fullName_.index = 0;
    displayName_.index = columns == 2 ? 1 : -1;
  }
  return true;
}

// Checks a name the roster file is to hold; gives its Shift-JIS bytes when it passes.
bool Importer::checkName(const std::u32string& name, int line, const Column& column,
                         std::string& sjis) {
  // The loop goes on after a bad character, so that one run reports everything wrong with the
  // name.
  bool good = true;
  std::set<char32_t> reported;
  sjis.clear();
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char32_t c = name[i];
    std::string bytes;
    const bool control = c < 0x20 || c == 0x7F;
    // The double quote and the control characters are tested before the conversion, because
    // Shift-JIS has bytes for them and would let them through. Tabs and line breaks were already
    // made blanks by cleanField.
    if (c != U'"' && !control && codePointToSjis(c, bytes)) {
      sjis += bytes;
      continue;
    }
    good = false;
    // Each character is reported once a name, however often it stands there.
    if (!reported.insert(c).second) continue;
    if (c == U'"') {
      error(line, &column,
            tr("the name holds a double quote (\"), which the roster file cannot hold"),
            tr("remove the double quote, or write it as a full-width quote (”)"));
    } else if (control) {
      error(line, &column,
            formatMessage(tr("the name holds the control character %s"), codePointName(c).c_str()),
            tr("remove it"));
    } else if (c == kReplacementCharacter && decodingFailed_) {
      // bytes that did not decode, reported with their line
    } else {
      // Three answers are told apart: an empty form stands for a variation selector, which is to
      // be left out; a filled one is the character to write instead; nullopt means that no common
      // form is known.
      const std::optional<std::string> form = commonFormOf(c);
      std::string todo;
      if (form && form->empty()) {
        // A selector at the very start has no character before it, so a blank stands in for one.
        const char32_t before = i > 0 ? name[i - 1] : U' ';
        todo = formatMessage(tr("remove the variation selector: write \"%s\" alone"),
                             utf8Of(std::u32string(1, before)).c_str());
      } else if (form) {
        todo = formatMessage(tr("write its common form \"%s\" instead"), form->c_str());
      } else {
        todo = tr("write the name with another character, or in kana");
      }
      error(
          line, &column,
          formatMessage(tr("%s is a character Shift-JIS cannot hold"), quotedCharacter(c).c_str()),
          todo);
    }
  }
  // The length is judged for a name without bad characters only, since sjis lacks the ones refused
  // above and would give too small a count.
  if (good && sjis.size() > kMaxNameBytes) {
    error(line, &column,
          formatMessage(tr("the name takes %zu bytes in Shift-JIS; a name holds at most %zu"),
                        sjis.size(), kMaxNameBytes),
          tr("shorten the name"));
    good = false;
  }
  return good;
}

// Expects one entry for each row of rows_, in the same order. A nullopt has been reported by
// runTable already and here just stops the check of the order.
void Importer::checkNumbers(const std::vector<std::optional<int>>& numbers) {
  const int count = static_cast<int>(numbers.size());
  std::map<int, int> firstLine;  // number -> the line that gave it first
  bool broken = false;
  for (int k = 0; k < count; ++k) {
    const int line = rows_[k].line;
    if (!numbers[k]) {
      broken = true;
      continue;
    }
    const int value = *numbers[k];
    if (value < 1 || value > kMaxStudents) {
      error(
          line, &number_,
          formatMessage(tr("attendance number %d is outside 1 to %d"), value, kMaxStudents),
          formatMessage(tr("number the students from 1; a class holds at most %d"), kMaxStudents));
      broken = true;
    } else if (const auto seen = firstLine.find(value); seen != firstLine.end()) {
      // The map keeps the line that gave the number first, so a third use of it is also reported
      // against that first line.
      error(line, &number_,
            formatMessage(tr("attendance number %d is given twice (also on line %d)"), value,
                          seen->second),
            tr("give each student a number of their own"));
      broken = true;
    } else {
      firstLine.emplace(value, line);
    }
  }
  // Past this point each row has a number of its own, so sorted gets exactly count entries. With a
  // missing or repeated number it would be shorter, and sorted[k] below would run past its end.
  if (broken) return;
  // Every number is there once, with gaps allowed: the rows must stand in their order.
  std::vector<int> sorted;
  // The map is walked in ascending order, so no sorting is needed.
  for (const auto& entry : firstLine) sorted.push_back(entry.first);
  for (int k = 0; k < count; ++k) {
    // Rows numbered 1, 3, 2 give two errors: 3 stands where 2 belongs, and 2 where 3 belongs. Rows
    // numbered 1, 2, 4 give none.
    if (*numbers[k] != sorted[k]) {
      error(
          rows_[k].line, &number_,
          formatMessage(tr("attendance number %d stands where %d belongs"), *numbers[k], sorted[k]),
          tr("sort the rows by attendance number"));
    }
  }
  if (result_.accepted()) numbers_ = sorted;
}

// A number the list skips (a student who left) becomes a vacant number: the roster file
// holds 「（欠番）」 there, and the details mark it vacant.
void Importer::addVacantNumbers() {
  // The numbers are distinct, ascending and at least 1, so a last number equal to their count
  // means there is no gap.
  if (numbers_.empty() || numbers_.back() == static_cast<int>(numbers_.size())) return;
  std::vector<ImportedStudent> students;
  std::string vacant;
  std::size_t next = 0;
  // For the numbers 1, 2, 4 the loop runs to 4: students 0 and 1 are moved over, 3 gets a
  // placeholder, and student 2 follows at 4. The last number has passed the check against
  // kMaxStudents, so the filled list keeps within it.
  for (int k = 1; k <= numbers_.back(); ++k) {
    if (next < numbers_.size() && numbers_[next] == k) {
      students.push_back(std::move(result_.students[next++]));
      continue;
    }
    ImportedStudent placeholder;
    placeholder.vacant = true;
    placeholder.fullNameSjis = kVacantNameSjis;
    placeholder.displayNameSjis = kVacantNameSjis;
    placeholder.fullName = sjisToUtf8(kVacantNameSjis);
    placeholder.displayName = placeholder.fullName;
    students.push_back(std::move(placeholder));
    vacant += (vacant.empty() ? "" : ", ") + std::to_string(k);
  }
  // From here on students[k] is the student with attendance number k + 1, which fillRoster and
  // detailsOf count on.
  result_.students = std::move(students);
  note(0, &number_, formatMessage(tr("the list has no student at number %s"), vacant.c_str()),
       formatMessage(tr("%s holds %s there, and %s marks the number vacant: it gets no seat"),
                     kRosterFileName, sjisToUtf8(kVacantNameSjis).c_str(), kDetailsFileName));
}

// The family name (before the first blank) of each student without a display name; when
// two would show the same, or one would show a name another student was given, each of
// them gets the first character of the given name added.
void Importer::makeDisplayNames() {
  struct Made {
    // Index into result_.students.
    std::size_t student;
    std::u32string family, given;
  };
  std::vector<Made> made;
  std::set<std::string> given;
  std::map<std::string, int> uses;
  for (std::size_t k = 0; k < result_.students.size(); ++k) {
    ImportedStudent& student = result_.students[k];
    if (!student.madeDisplayName) {
      // Display names from the list are left as they are; they are collected so that a made name
      // can keep clear of them.
      given.insert(student.displayName);
      continue;
    }
    const std::u32string name = codePointsOf(student.fullName);
    const auto blank = std::find_if(name.begin(), name.end(), isBlank);
    // A name without a blank is taken whole as the family name, and its given part stays empty.
    Made entry{k, std::u32string(name.begin(), blank), {}};
    // "Smith, John": the comma after a family name written first is not part of it.
    while (entry.family.size() > 1 &&
           (entry.family.back() == U',' || entry.family.back() == U'，' ||
            entry.family.back() == U'、')) {
      // The last character is kept even when it is a comma, so the family name does not become
      // empty.
      entry.family.pop_back();
    }
    entry.given.assign(std::find_if_not(blank, name.end(), isBlank), name.end());
    // All the family names are counted before the next loop decides on the first display name,
    // since a namesake may stand further down the list.
    ++uses[utf8Of(entry.family)];
    made.push_back(std::move(entry));
  }
  for (const Made& entry : made) {
    std::u32string display = entry.family;
    const std::string family = utf8Of(entry.family);
    // The count includes the student, hence more than 1. 山田 太郎 and 山田 花子 become 山田太 and 山田花; 山田 太郎
    // and 山田 太一 both become 山田太, which addDisplayNotes then points out. Without a given part the
    // family name stays as it is.
    if ((uses[family] > 1 || given.count(family) != 0) && !entry.given.empty()) {
      display += entry.given.front();
    }
    ImportedStudent& student = result_.students[entry.student];
    student.displayName = utf8Of(display);
    // Made of the full name's characters, which all have their Shift-JIS form.
    utf8ToSjis(student.displayName, student.displayNameSjis);
  }
}

// Reads the display names in both forms, so it runs after makeDisplayNames has filled in the
// missing ones. What it finds are notes, not errors.
void Importer::addDisplayNotes() {
  std::map<std::string, std::size_t> firstWith;
  for (std::size_t k = 0; k < result_.students.size(); ++k) {
    const ImportedStudent& student = result_.students[k];
    if (student.vacant) continue;
    // A name made here stands in no column of the list, so its note gives the line alone.
    const Column* column = student.madeDisplayName ? nullptr : &displayName_;
    if (student.displayNameSjis.size() > kCellBytes) {
      const std::string inCell = sjisToUtf8(shownInCell(student.displayNameSjis));
      const std::string inReport = sjisToUtf8(trimmed(fieldOf(student.displayNameSjis)));
      note(student.line, column,
           formatMessage(tr("the display name \"%s\" takes %zu bytes; a seat's cell shows %zu"),
                         student.displayName.c_str(), student.displayNameSjis.size(), kCellBytes),
           formatMessage(tr("the board shows \"%s\" and the report \"%s\"; give a shorter display "
                            "name to show it whole"),
                         inCell.c_str(), inReport.c_str()));
    }
    // emplace keeps the first student with a name, so a third one is noted against the first and
    // not the second.
    const auto [first, fresh] = firstWith.emplace(student.displayName, k);
    if (!fresh) {
      note(student.line, column,
           formatMessage(tr("students %zu and %zu both show as \"%s\""), first->second + 1, k + 1,
                         student.displayName.c_str()),
           tr("give one of them another display name if the board should tell them apart"));
    }
  }
}

void Importer::run(std::string_view bytes, std::optional<Encoding> encoding) {
  // Tested before anything is decoded, so an oversized file costs no more than this comparison.
  if (bytes.size() > kMaxClassListBytes) {
    error(0, nullptr,
          formatMessage(tr("the file is larger than %zu bytes, more than any class list"),
                        kMaxClassListBytes),
          tr("check that this is the class list"));
    return;
  }
  const DecodedText text = decodeText(bytes, encoding);
  if (text.utf16) {
    error(0, nullptr, tr("the file is UTF-16 text, which is not read here"),
          tr("save it from the spreadsheet as CSV (UTF-8 or Shift-JIS)"));
    return;
  }
  result_.encoding = text.encoding;
  result_.byteOrderMark = text.byteOrderMark;
  decodingFailed_ = !text.badLines.empty();
  // These errors do not end the run: the rows are still read, so that the teacher sees the other
  // problems at the same time.
  for (const int line : text.badLines) {
    error(line, nullptr,
          formatMessage(tr("bytes that are not %s text"), encodingName(text.encoding)),
          encoding ? tr("check the --encoding given, or save the file as CSV again")
                   : tr("save the file as CSV (UTF-8 or Shift-JIS) again"));
  }
  result_.separator = detectSeparator(text.utf8);
  result_.understood = true;
  runTable(readCsvTable(text.utf8, result_.separator));
}

// The common path of text and workbook. Quote faults are reported first and do not stop the
// reading; the checks that return early are those after which there are no rows to go through.
void Importer::runTable(const CsvTable& table) {
  for (const QuoteFault& fault : table.quoteFaults) {
    // A fault counts its column from 1, while Column counts from 0 and problem() adds the 1 again.
    // The empty name makes describeProblem give the column by its number.
    const Column column{fault.column - 1, ""};
    if (fault.unclosed) {
      error(fault.line, &column, tr("a double quote opens a field that no double quote closes"),
            tr("add the closing double quote (a quote inside a quoted field is written twice)"));
    } else {
      error(fault.line, &column,
            tr("a double quote out of place: only a field wholly in double quotes may hold "
               "one, written twice"),
            tr("remove the double quote (a name cannot hold one)"));
    }
  }
  // The empty table is tested first because findColumns reads the first row.
  if (table.rows.empty() || !findColumns(table.rows)) {
    if (table.rows.empty()) {
      error(0, nullptr, tr("the file lists no students"),
            tr("write one full name a line, or a CSV row for each student"));
    }
    return;
  }
  result_.numberColumn = number_.index;
  result_.fullNameColumn = fullName_.index;
  result_.displayNameColumn = displayName_.index;
  result_.readingColumn = reading_.index;
  result_.sexColumn = sex_.index;
  if (rows_.empty()) {
    error(0, nullptr, tr("the file lists no students, only a header row"),
          tr("add a row for each student below the header"));
    return;
  }
  if (rows_.size() > static_cast<std::size_t>(kMaxStudents)) {
    // With kMaxStudents rows allowed, the row at that index is the first one too many. The rows
    // are still checked after this.
    error(rows_[kMaxStudents].line, nullptr,
          formatMessage(tr("the list has %zu students; a class holds at most %d"), rows_.size(),
                        kMaxStudents),
          formatMessage(tr("split the class into lists of at most %d students"), kMaxStudents));
  }
  // A row may be shorter than the header, and a column may be missing from the list (-1); both
  // read as an empty field.
  const auto field = [](const CsvRow& row, const Column& column) {
    return column.index >= 0 && static_cast<std::size_t>(column.index) < row.fields.size()
               ? cleanField(row.fields[column.index])
               : std::u32string();
  };
  std::vector<std::optional<int>> numbers;
  bool anyNumber = false;
  for (const CsvRow& row : rows_) {
    ImportedStudent student;
    student.line = row.line;
    const std::u32string full = field(row, fullName_);
    const std::u32string display = field(row, displayName_);
    student.fullName = utf8Of(full);
    student.displayName = utf8Of(display);
    // The empty display name is filled in by makeDisplayNames, which knows it by this flag.
    student.madeDisplayName = display.empty();
    if (full.empty()) {
      error(row.line, &fullName_, tr("the full name is empty"),
            tr("fill it in, or delete the line"));
    } else {
      checkName(full, row.line, fullName_, student.fullNameSjis);
    }
    if (!display.empty()) checkName(display, row.line, displayName_, student.displayNameSjis);
    student.reading = utf8Of(field(row, reading_));
    const std::u32string sex = field(row, sex_);
    if (const std::optional<Sex> read = parseSex(utf8Of(sex))) {
      student.sex = *read;
    } else {
      error(row.line, &sex_,
            formatMessage(tr("\"%s\" is not a sex the list can give"), utf8Of(sex).c_str()),
            tr("write 男 or 女 (or M/F, 1/2), or leave it empty"));
    }
    // A spreadsheet saving in Shift-JIS puts "?" for a character it cannot hold (𠮷 in
    // 𠮷田), and the name is then taken as it stands: the teacher should look at it.
    for (const auto& [name, column] : {std::pair{&full, &fullName_}, {&display, &displayName_}}) {
      // Looks for the half-width and the full-width question mark. It is a note, as the mark may
      // be meant.
      if (name->find_first_of(U"?\uFF1F") == std::u32string::npos) continue;
      note(row.line, column,
           formatMessage(tr("\"%s\" holds a question mark: the spreadsheet may have put it for "
                            "a character it could not save"),
                         utf8Of(*name).c_str()),
           tr("check the name, and write the character again in the list or in the roster"));
    }
    const std::u32string number = field(row, number_);
    anyNumber = anyNumber || !number.empty();
    // Added for each row, with or without a number, so that numbers stays in step with rows_ for
    // checkNumbers.
    numbers.push_back(numberOf(number));
    // An empty number is not reported yet: whether it is an error depends on the other rows, which
    // the check after the loop knows.
    if (number_.index >= 0 && !number.empty() && !numbers.back()) {
      error(row.line, &number_,
            formatMessage(tr("\"%s\" is not an attendance number"), utf8Of(number).c_str()),
            tr("write the number in digits"));
    }
    result_.students.push_back(std::move(student));
  }
  // A number column with nothing in it counts as no numbers, and the students are then numbered by
  // their place. One filled cell makes the number required in every row.
  if (anyNumber) {
    for (std::size_t k = 0; k < rows_.size(); ++k) {
      if (field(rows_[k], number_).empty()) {
        error(rows_[k].line, &number_, tr("the attendance number is empty"),
              tr("fill it in, as for the other students"));
      }
    }
    checkNumbers(numbers);
  }
  // The order of the next three steps matters. Names are made from full names that have passed
  // checkName, the notes look at the made names, and the vacant numbers come last, because
  // numbers_ and the students must match index for index until then.
  if (!result_.accepted()) return;
  makeDisplayNames();
  addDisplayNotes();
  addVacantNumbers();
}

}  // namespace

// What the board shows of a name, still in Shift-JIS and without the blanks at its end.
std::string shownInCell(std::string_view sjis) {
  return trimmed(cellText(sjis));
}

namespace {

void finish(ClassImport& result) {
  // A list that is not accepted leaves no half-checked students for fillRoster or detailsOf to
  // take.
  if (!result.accepted()) result.students.clear();
  std::stable_sort(result.errors.begin(), result.errors.end(),
                   [](const Problem& a, const Problem& b) {
                     return (a.line == 0 ? 1 << 30 : a.line) < (b.line == 0 ? 1 << 30 : b.line);
                   });
  // For a workbook each problem is marked as lying in a sheet, and describeProblem then speaks of
  // cells and rows instead of lines and columns.
  if (!result.workbook) return;
  for (std::vector<Problem>* problems : {&result.errors, &result.notes}) {
    for (Problem& problem : *problems) problem.inSheet = true;
  }
}

}  // namespace

ClassImport importClassList(std::string_view bytes, std::optional<Encoding> encoding) {
  ClassImport result;
  Importer(result).run(bytes, encoding);
  finish(result);
  return result;
}

// The early returns leave out finish(): no student has been read by then, and there is a single
// error.
ClassImport importClassWorkbook(std::string_view bytes, const std::string& sheet) {
  ClassImport result;
  result.workbook = true;
  if (bytes.size() > kMaxClassListBytes) {
    result.errors.push_back({0, 0, "",
                             formatMessage(tr("the file is larger than %zu bytes, more than any "
                                              "class list"),
                                           kMaxClassListBytes),
                             tr("check that this is the class list"), true});
    return result;
  }
  WorkbookTable read = readWorkbookTable(bytes, sheet);
  // Taken over before the result of the reading is looked at, so that the caller has the sheets
  // even when the one asked for is not there.
  result.sheets = read.sheets;
  if (!read.read) {
    result.errors.push_back({0, 0, "", read.error,
                             read.noSuchSheet
                                 ? tr("give --sheet the name of one of the workbook's sheets")
                                 : tr("save the class list again from the spreadsheet as .xlsx"),
                             true});
    return result;
  }
  result.sheet = read.sheet;
  result.understood = true;
  result.separator = ',';
  Importer(result).runTable(read.table);
  finish(result);
  return result;
}

// True exactly when detailsOf would return at least one row; the two conditions must be changed
// together.
bool ClassImport::hasDetails() const {
  for (const ImportedStudent& student : students) {
    if (student.vacant || student.sex != Sex::None || !student.reading.empty()) return true;
  }
  return false;
}

std::vector<ClassDetail> detailsOf(const ClassImport& imported) {
  std::vector<ClassDetail> rows;
  for (std::size_t k = 0; k < imported.students.size(); ++k) {
    const ImportedStudent& student = imported.students[k];
    if (!student.vacant && student.sex == Sex::None && student.reading.empty()) continue;
    ClassDetail row;
    // The place in the whole list, not among the rows returned: if the third student alone has a
    // reading, the one row says 3.
    row.number = static_cast<int>(k + 1);
    row.fullName = student.fullName;
    row.reading = student.reading;
    row.sex = student.sex;
    row.vacant = student.vacant;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Students go into the slots from 1 on; slot 0 and those beyond the last student are left as they
// were. The import has to be an accepted one, since nothing here checks the number of students or
// their names.
void fillRoster(const ClassImport& imported, ProgramState& state) {
  state.studentCount = static_cast<float>(imported.students.size());
  for (std::size_t k = 0; k < imported.students.size(); ++k) {
    state.fullName[k + 1] = imported.students[k].fullNameSjis;
    state.displayName[k + 1] = imported.students[k].displayNameSjis;
  }
}

// One line on how the list was read. For text it gives the encoding, the separator and the header;
// for a workbook, the sheet and the header.
std::string describeSource(const ClassImport& imported) {
  // The items are joined as the reader writes a list: ", " in English, 、 in Japanese.
  if (imported.workbook) {
    std::string text = formatMessage(tr("Excel workbook, sheet %s"), imported.sheet.c_str());
    text += tr(", ");
    text += imported.headerLine > 0 ? formatMessage(tr("header row on row %d"), imported.headerLine)
                                    : std::string(tr("no header row"));
    return text;
  }
  std::string text = encodingName(imported.encoding);
  if (imported.byteOrderMark) text += tr(" with a byte order mark");
  text += tr(", ");
  switch (imported.separator) {
    case ',':
      text += tr("comma-separated");
      break;
    case '\t':
      text += tr("tab-separated");
      break;
    case ';':
      text += tr("semicolon-separated");
      break;
    default:
      text += tr("one name a line");
      break;
  }
  text += tr(", ");
  text += imported.headerLine > 0 ? formatMessage(tr("header row on line %d"), imported.headerLine)
                                  : std::string(tr("no header row"));
  return text;
}

// The place is given as closely as the problem allows, so the tests go from cell or column down to
// the line alone. The advice goes on a second, indented line.
std::string describeProblem(const Problem& problem) {
  std::string place;
  if (problem.inSheet && problem.line > 0 && problem.column > 0) {
    const std::string cell = cellName(problem.column, problem.line);
    place = problem.columnName.empty()
                ? formatMessage(tr("cell %s"), cell.c_str())
                : formatMessage(tr("cell %s (%s)"), cell.c_str(), problem.columnName.c_str());
  } else if (problem.inSheet && problem.line > 0) {
    place = formatMessage(tr("row %d"), problem.line);
  } else if (problem.line > 0 && problem.column > 0 && problem.columnName.empty()) {
    place = formatMessage(tr("line %d, column %d"), problem.line, problem.column);
  } else if (problem.line > 0 && problem.column > 0) {
    place = formatMessage(tr("line %d, column %d (%s)"), problem.line, problem.column,
                          problem.columnName.c_str());
  } else if (problem.line > 0) {
    place = formatMessage(tr("line %d"), problem.line);
  } else {
    place = tr("the list");
  }
  return place + ": " + problem.what + "\n    " + problem.todo;
}

}  // namespace mixdesk
