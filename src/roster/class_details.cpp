/*
 * Reads and writes the class's details as UTF-8 CSV (number, name, reading, sex, vacancy) and lays
 * them over the Shift-JIS roster. readRecord splits the text, parseDetails turns records into rows
 * with a note for each one it refuses, and applyDetails puts the rows that agree with the roster
 * into arrays indexed by student number. readClassDetails runs this chain and copies the result
 * into the program state, so the roster must be in the state first. formatDetails goes the other
 * way, from rows to text.
 */
#include "roster/class_details.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "services/class_folder.h"
#include "services/fatal.h"
#include "services/file_safety.h"
#include "services/sjis.h"
#include "services/write_all.h"

namespace mixdesk {

namespace {

// This folder's string literals are Shift-JIS; the details file is UTF-8, so its
// Japanese words are written as UTF-8 literals.
std::string utf8(std::u8string_view text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

const std::string& headerText() {
  static const std::string header = utf8(u8"番号,氏名,よみ,性別,欠番");
  return header;
}

// The fields of one CSV record starting at pos; pos moves past its line end.
std::vector<std::string> readRecord(std::string_view text, std::size_t& pos, int& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  bool atStart = true;
  while (pos < text.size()) {
    const char c = text[pos];
    if (quoted) {
      // A doubled quote inside quotes stands for one quote character; it is tested before the
      // single quote, which ends the quoted part.
      if (c == '"' && pos + 1 < text.size() && text[pos + 1] == '"') {
        field += '"';
        pos += 2;
        continue;
      }
      if (c == '"') {
        quoted = false;
        ++pos;
        continue;
      }
      // A line break inside quotes belongs to the field but still counts, so that the notes on
      // later rows give the right line.
      if (c == '\n') ++line;
      field += c;
      ++pos;
      continue;
    }
    // Only a quote that opens the field starts quoting; in ab"c it is an ordinary character.
    if (c == '"' && atStart) {
      quoted = true;
      atStart = false;
      ++pos;
      continue;
    }
    if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
      atStart = true;
      ++pos;
      continue;
    }
    if (c == '\r' || c == '\n') {
      // A CR and LF pair is one line end: pos steps over both and line goes up by one.
      if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
      ++pos;
      ++line;
      fields.push_back(std::move(field));
      return fields;
    }
    field += c;
    atStart = false;
    ++pos;
  }
  // The last field needs no line end after it; a quote that is never closed also ends here, with
  // the rest of the text in its field.
  fields.push_back(std::move(field));
  return fields;
}

// Quotes a field only when it holds a comma, a quote or a line break: a"b becomes "a""b", which
// readRecord turns back into a"b.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string trimmedField(std::string text) {
  const std::string ideographicSpace = utf8(u8"\u3000");
  // Gives the length in bytes of the blank at pos, or 0 for none, so that the loop steps over all
  // three bytes of an ideographic space at once.
  auto blankAt = [&](std::size_t pos) {
    if (text.compare(pos, 1, " ") == 0 || text.compare(pos, 1, "\t") == 0) return std::size_t{1};
    if (text.compare(pos, ideographicSpace.size(), ideographicSpace) == 0) {
      return ideographicSpace.size();
    }
    return std::size_t{0};
  };
  std::size_t first = 0;
  while (first < text.size() && blankAt(first) > 0) first += blankAt(first);
  text.erase(0, first);
  while (!text.empty()) {
    if (text.back() == ' ' || text.back() == '\t') {
      text.pop_back();
    } else if (text.size() >= ideographicSpace.size() &&
               text.compare(text.size() - ideographicSpace.size(), ideographicSpace.size(),
                            ideographicSpace) == 0) {
      text.erase(text.size() - ideographicSpace.size());
    } else {
      break;
    }
  }
  return text;
}

// Two characters at most, so the value cannot overflow: "07" gives 7, while "", "100" and "7a"
// give nothing. A full-width digit fails too, being three bytes in UTF-8.
std::optional<int> numberOf(const std::string& text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string lineNote(int line, std::u8string_view what) {
  return std::to_string(line) + utf8(u8"行目：") + utf8(what);
}

}  // namespace

// Student numbers start at 1, so slot 0 is left out. The notes do not count: when every row was
// refused, this is false.
bool AppliedDetails::any() const {
  for (int k = 1; k < kArraySize; ++k) {
    if (!reading[k].empty() || sex[k] != Sex::None || vacant[k]) return true;
  }
  return false;
}

int AppliedDetails::vacantCount() const {
  int count = 0;
  for (int k = 1; k < kArraySize; ++k) count += vacant[k] ? 1 : 0;
  return count;
}

// Empty text is valid and gives Sex::None; nullopt means text that is in neither list. Only ASCII
// letters are upper-cased, so m passes as M but a full-width small m does not.
std::optional<Sex> parseSex(std::string_view text) {
  std::string key(text);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (key.empty()) return Sex::None;
  for (std::u8string_view boy :
       {u8"男", u8"男子", u8"M", u8"1", u8"１", u8"Ｍ", u8"BOY", u8"MALE"}) {
    if (key == utf8(boy)) return Sex::Boy;
  }
  for (std::u8string_view girl :
       {u8"女", u8"女子", u8"F", u8"2", u8"２", u8"Ｆ", u8"GIRL", u8"FEMALE"}) {
    if (key == utf8(girl)) return Sex::Girl;
  }
  return std::nullopt;
}

std::string sexText(Sex sex) {
  switch (sex) {
    case Sex::Boy:
      return utf8(u8"男");
    case Sex::Girl:
      return utf8(u8"女");
    case Sex::None:
      break;
  }
  return {};
}

ClassDetails parseDetails(std::string_view text) {
  ClassDetails out;
  // Left in place, the byte order mark would become part of the first field, and a first row of
  // data would fail numberOf and be skipped as a header.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t pos = 0;
  int line = 1;
  bool header = true;
  std::vector<bool> seen(kArraySize, false);
  while (pos < text.size()) {
    const int rowLine = line;
    std::vector<std::string> fields = readRecord(text, pos, line);
    for (std::string& field : fields) field = trimmedField(std::move(field));
    if (fields.size() == 1 && fields[0].empty()) continue;  // an empty line
    if (header) {
      header = false;
      // A first record that starts with a number is data, so a file without a header keeps its
      // first student.
      if (!numberOf(fields[0])) continue;  // the header row
    }
    // Short records are filled up with empty fields and extra fields are dropped: a row of just
    // number and name gets no reading, no sex and no vacancy.
    fields.resize(5);
    ClassDetail row;
    row.line = rowLine;
    const std::optional<int> number = numberOf(fields[0]);
    if (!number || *number < 1 || *number > kMaxStudents) {
      out.problems.push_back(
          lineNote(rowLine, u8"番号が 1 から 60 の数ではないので、読みません。"));
      continue;
    }
    if (seen[*number]) {
      out.problems.push_back(lineNote(rowLine, u8"同じ番号の行が前にあるので、読みません。"));
      continue;
    }
    const std::optional<Sex> sex = parseSex(fields[3]);
    if (!sex) {
      out.problems.push_back(lineNote(rowLine, u8"性別が男・女のどちらでもないので、読みません。"));
      continue;
    }
    // Set only once the row has passed every check, so a row refused for its sex does not block a
    // later, correct row with the same number.
    seen[*number] = true;
    row.number = *number;
    row.fullName = fields[1];
    row.reading = fields[2];
    row.sex = *sex;
    // Whatever text is left after trimming marks the number vacant, not just the word
    // formatDetails writes.
    row.vacant = !fields[4].empty();
    out.rows.push_back(std::move(row));
  }
  return out;
}

std::string formatDetails(const std::vector<ClassDetail>& rows) {
  std::string text = headerText() + "\r\n";
  for (const ClassDetail& row : rows) {
    text += std::to_string(row.number) + "," + csvField(row.fullName) + "," +
            csvField(row.reading) + "," + sexText(row.sex) + "," +
            (row.vacant ? utf8(u8"欠番") : std::string()) + "\r\n";
  }
  return text;
}

AppliedDetails applyDetails(const ClassDetails& details, const ProgramState& roster) {
  AppliedDetails out;
  out.notes = details.problems;
  int count = 0;
  // Counts whole steps of the float studentCount, at most kMaxStudents: 35 gives 35, and 0 gives
  // 0, which turns every row away below.
  for (float k = 1; k <= roster.studentCount && k <= kMaxStudents; ++k) ++count;
  for (const ClassDetail& row : details.rows) {
    if (row.number > count) {
      out.notes.push_back(lineNote(row.line, u8"") + std::to_string(row.number) +
                          utf8(u8" 番は名簿（SEITO.DAT）にないので、この行は使いません。"));
      continue;
    }
    const std::string& held = roster.fullName[row.number];
    std::string name;
    const bool converts = utf8ToSjis(row.fullName, name);
    const bool sameName = converts && name == held;
    const bool vacantName = held == kVacantNameSjis;
    // The row must carry the roster's name for its number, compared in Shift-JIS; a name that
    // cannot be converted does not match. The one exception is a row marked vacant whose number
    // holds the vacant name in the roster: its own name may then differ.
    if (!sameName && !(row.vacant && vacantName)) {
      out.notes.push_back(lineNote(row.line, u8"") + std::to_string(row.number) +
                          utf8(u8" 番の氏名が名簿（SEITO.DAT）では「") + sjisToUtf8(held) +
                          utf8(u8"」で、この行の「") + row.fullName +
                          utf8(u8"」と違うので、この行は使いません。"));
      continue;
    }
    out.reading[row.number] = row.reading;
    out.sex[row.number] = row.sex;
    out.vacant[row.number] = row.vacant;
  }
  return out;
}

std::optional<std::string> readDetailsText() {
  // A missing file gives nullopt, while an empty one gives empty text.
  if (!entryExists(kDetailsFileName)) return std::nullopt;
  return readWholeFile(kDetailsFileName, kMaxReadFileSize);
}

void writeDetailsText(const std::string& text) {
  replaceWholeFile(kDetailsFileName, text);
}

void removeDetailsFile() {
  const std::string target = followTrustedLinks(kDetailsFileName);
  // A file that is already gone counts as removed; other failures are thrown.
  if (unlink(target.c_str()) != 0 && errno != ENOENT) {
    throw std::system_error(errno, std::generic_category(), kDetailsFileName);
  }
}

AppliedDetails loadDetails(const ProgramState& roster) {
  std::optional<std::string> text = readDetailsText();
  if (!text) return {};
  return applyDetails(parseDetails(*text), roster);
}

}  // namespace mixdesk

namespace mixdesk {

void readClassDetails(ProgramState& state) {
  AppliedDetails applied;
  try {
    applied = loadDetails(state);
  } catch (const std::system_error&) {
    fatalErrorWithDetail(kErrPathAccess, fileLine(kDetailsFileName, "読めません"));
  }
  state.anyVacant = false;
  // Each slot is overwritten, also those without a row, so nothing from an earlier read stays
  // behind; a missing file clears them all. The notes on unused rows are not carried into the
  // state.
  for (int k = 0; k < kArraySize; ++k) {
    state.vacant[k] = applied.vacant[k];
    state.sex[k] = static_cast<unsigned char>(applied.sex[k]);
    state.reading[k] = applied.reading[k];
    state.anyVacant = state.anyVacant || applied.vacant[k];
  }
}

}  // namespace mixdesk
