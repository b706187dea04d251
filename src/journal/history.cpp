/*
 * Prints the seat changes read from the journal: all as a table, or a chosen one as two seat
 * charts. Text is built in UTF-8 and measured in terminal columns, so full-width names line up;
 * displayWidth underlies both the column widths and the padding. The command's callback enters
 * runHistory, which goes to seatChangeCharts for one seat change or reads the journal record by
 * record for the table. historyHeading and historyRow must give the same six cells in the same
 * order, matching the alignment lists here.
 */
#include "journal/history.h"

#include <algorithm>
#include <cstdio>

#include "cli/i18n.h"
#include "journal/journal.h"
#include "journal/journal_command.h"
#include "journal/journal_reader.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

constexpr const char* kName = "history";
constexpr int kColumns = 7;
constexpr int kRows = 8;
constexpr int kSeats = kColumns * kRows;
constexpr const char* kGap = "  ";

// The teacher's desk as box-drawing characters, each one column wide.
constexpr const char* kDeskLines[] = {"┏━━━━━━┓", "┃教　卓┃", "┗━━━━━━┛"};
constexpr int kDeskWidth = 8;
// An open seat nobody got: the board's mark, where the names begin.
constexpr const char* kEmptySeat = "   ＊";

// The values go through C varargs, so each must match its conversion and strings must come as
// c_str(). Text beyond 1023 bytes is cut off.
std::string printed(const char* format, auto... values) {
  char text[1024];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The code point of the UTF-8 sequence at text[at], and its length.
char32_t decodeAt(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = static_cast<unsigned char>(text[at]);
  length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  // A sequence cut short by the end of the text counts as one byte, which keeps the reads below in
  // bounds and lets the loop in displayWidth move on.
  if (at + length > text.size()) {
    length = 1;
    return byte;
  }
  char32_t code = length == 1   ? byte
                  : length == 2 ? byte & 0x1F
                  : length == 3 ? byte & 0x0F
                                : byte & 0x07;
  // Each further byte adds six bits: for E5 B1 B1 the code goes from 5 to 0x171 to 0x5C71, the
  // character 山.
  for (std::size_t i = 1; i < length; ++i) {
    code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  return code;
}

// Ranges that take two columns. Half-width katakana such as U+FF71 lie past the U+FF60 limit, and
// box-drawing characters are in none of the ranges, so both count as one column.
bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::string padded(const std::string& text, int width, bool right = false) {
  // A text wider than the column stays uncut; without the max, the negative difference turned into
  // size_t would ask for a huge string.
  const std::string blanks(static_cast<std::size_t>(std::max(0, width - displayWidth(text))), ' ');
  return right ? blanks + text : text + blanks;
}

std::string trimmedRight(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string joined(const std::vector<int>& numbers) {
  std::string text;
  for (int number : numbers) text += (text.empty() ? "" : ", ") + std::to_string(number);
  return text;
}

std::string counterText(int whole, float value) {
  return isWholeCounter(value) ? std::to_string(whole) : printed("%g", static_cast<double>(value));
}

// The front requesters seated, and those of the attempts given up before.
std::string frontText(const JournalRecord& record) {
  std::string text;
  // The last attempt is the one that stands: attempts {3, 5}, {} and {4} give, untranslated, "4
  // (given up before: 3, 5 | nobody)".
  if (!record.frontAttempts.empty()) text = joined(record.frontAttempts.back());
  if (text.empty()) text = "-";
  std::string givenUp;
  for (std::size_t i = 0; i + 1 < record.frontAttempts.size(); ++i) {
    const std::string students = joined(record.frontAttempts[i]);
    givenUp += (i == 0 ? "" : " | ") + (students.empty() ? std::string(tr("nobody")) : students);
  }
  if (!givenUp.empty()) text += std::string(tr(" (given up before: ")) + givenUp + ")";
  return text;
}

// Lines of text with each column padded to its widest cell.
std::string tableText(const std::vector<std::vector<std::string>>& rows,
                      const std::vector<bool>& rightAligned) {
  std::vector<int> widths(rightAligned.size(), 0);
  for (const auto& row : rows) {
    // A row may have fewer cells than rightAligned but not more, as its cell index is used on
    // widths and rightAligned alike.
    for (std::size_t c = 0; c < row.size(); ++c)
      widths[c] = std::max(widths[c], displayWidth(row[c]));
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += (c == 0 ? "" : kGap) + padded(row[c], widths[c], rightAligned[c]);
    }
    text += trimmedRight(line) + "\n";
  }
  return text;
}

// The text of every seat: attendance number and full name, the empty-seat mark for an
// open seat nobody got, nothing for a closed seat.
std::vector<std::string> seatTexts(const JournalRecord& record) {
  std::vector<std::string> texts(kSeats, kEmptySeat);
  for (int seat : record.closedSeats) {
    if (seat >= 0 && seat < kSeats) texts[seat].clear();
  }
  // Students come after the closed seats, so a student recorded on a closed seat still shows, and
  // of two on one seat the later one does.
  for (const JournalStudent& student : record.students) {
    if (student.seat < 0 || student.seat >= kSeats) continue;
    texts[student.seat] = printed("%2d ", student.number) + sjisToUtf8(student.fullName);
  }
  return texts;
}

std::string chartText(const JournalRecord& record, bool teacherView) {
  const std::vector<std::string> texts = seatTexts(record);
  // The minimum of 6 keeps deskAt positive: the middle column then starts at 3 * (6 + 2) = 24, and
  // the desk, two columns wider than a seat, at 23.
  int width = 6;
  for (const std::string& text : texts) width = std::max(width, displayWidth(text));
  const int gap = static_cast<int>(std::string_view(kGap).size());
  // The desk stands centred over the middle column.
  const int deskAt = 3 * (width + gap) + (width - kDeskWidth) / 2;
  std::string desk;
  for (const char* line : kDeskLines) desk += std::string(std::max(0, deskAt), ' ') + line + "\n";

  std::string rows;
  for (int r = 0; r < kRows; ++r) {
    // The teacher looks from the opposite side, so rows and columns are both reversed: the first
    // cell printed is seat 7 * 7 + 6 = 55 and the last is seat 0.
    const int row = teacherView ? kRows - 1 - r : r;
    std::string line;
    for (int c = 0; c < kColumns; ++c) {
      const int column = teacherView ? kColumns - 1 - c : c;
      line += (c == 0 ? "" : kGap) + padded(texts[row * kColumns + column], width);
    }
    rows += (r == 0 ? "" : "\n") + trimmedRight(line) + "\n";
  }
  // The headings are those of the report's two charts.
  std::string text = std::string(teacherView ? "教師用" : "生徒用") + "   " + record.date + "   " +
                     record.time + "\n\n";
  return teacherView ? text + rows + "\n" + desk : text + desk + "\n" + rows;
}

int runHistory(const std::string& number, bool chosen) {
  auto journal = openJournal(kName);
  if (!journal) return kCommandFailed;
  if (chosen) {
    const auto seatChange = chooseSeatChange(kName, *journal, number, false);
    if (!seatChange) return kCommandFailed;
    std::fputs(seatChangeCharts(*seatChange->line.record, seatChange->seatChangeNumber).c_str(),
               stdout);
    return kCommandOk;
  }
  // One line at a time: damaged lines are reported as they come; of each record only
  // its row of the table is kept, as one short text, until the widths are known.
  constexpr char kCellEnd = '\x1f';
  const std::vector<bool> rightAligned = {true, false, false, true, true, false};
  std::vector<int> widths(rightAligned.size(), 0);
  std::vector<std::string> rows;
  // Measures the cells and packs them into one string, each followed by kCellEnd; a cell must not
  // contain that character itself, or the split below would shift.
  auto keep = [&](const std::vector<std::string>& cells) {
    std::string row;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      widths[c] = std::max(widths[c], displayWidth(cells[c]));
      row += cells[c];
      row += kCellEnd;
    }
    rows.push_back(std::move(row));
  };
  keep(historyHeading().front());
  int seatChangeNumber = 0;
  try {
    forEachSeatChange(
        *journal,
        [&](const JournalLine& line) {
          // Counted before the damage check: if the second of three seat changes is damaged, the
          // table shows numbers 1 and 3. Lines of an unknown kind go to the other callback and
          // take no number.
          ++seatChangeNumber;
          if (!line.record) {
            reportDamagedLine(kName, line);
            return;
          }
          keep(historyRow(*line.record, seatChangeNumber));
        },
        [&](const JournalText& other) {
          JournalLine line;
          line.lineNumber = other.lineNumber;
          line.error = std::string(tr("a kind of line this mixdesk does not know (left out): ")) +
                       journalLineKindName(other.text);
          reportDamagedLine(kName, line);
        });
  } catch (const std::system_error& error) {
    // Rows are printed only after the whole journal is read, so a read that fails here leaves no
    // partial table on standard output.
    printCommandError(kName, journalErrorText(error));
    return kCommandFailed;
  }
  for (const std::string& row : rows) {
    std::string line;
    std::size_t at = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const std::size_t end = row.find(kCellEnd, at);
      line += (c == 0 ? "" : kGap) + padded(row.substr(at, end - at), widths[c], rightAligned[c]);
      at = end + 1;
    }
    std::fputs((trimmedRight(line) + "\n").c_str(), stdout);
  }
  return kCommandOk;
}

}  // namespace

int displayWidth(std::string_view utf8) {
  int width = 0;
  for (std::size_t at = 0, length = 0; at < utf8.size(); at += length) {
    width += isWide(decodeAt(utf8, at, length)) ? 2 : 1;
  }
  return width;
}

std::vector<std::vector<std::string>> historyHeading() {
  return {
      {tr("No."), tr("Date"), tr("Time"), tr("Counter"), tr("Students"), tr("Front requesters")}};
}

std::vector<std::string> historyRow(const JournalRecord& record, int number) {
  return {std::to_string(number),
          record.date,
          record.time,
          counterText(record.counter, record.counterValue),
          std::to_string(record.students.size()),
          frontText(record)};
}

std::string historyTableOf(const std::vector<std::vector<std::string>>& rows) {
  return tableText(rows, {true, false, false, true, true, false});
}

std::string historyTable(const std::vector<JournalLine>& lines) {
  std::vector<std::vector<std::string>> rows = historyHeading();
  for (const JournalLine& line : lines) {
    if (!line.record) continue;
    // Numbered by the line's own lineNumber, so skipped damaged lines leave gaps in the first
    // column.
    rows.push_back(historyRow(*line.record, line.lineNumber));
  }
  return historyTableOf(rows);
}

std::string seatChangeCharts(const JournalRecord& record, int number) {
  std::string text =
      printed(tr("Seat change %d: %s %s, counter %s, %d students"), number, record.date.c_str(),
              record.time.c_str(), counterText(record.counter, record.counterValue).c_str(),
              static_cast<int>(record.students.size())) +
      "\n" + tr("Front requesters: ") + frontText(record) + "\n\n";
  return text + chartText(record, false) + "\n\n" + chartText(record, true);
}

Command addHistoryCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      kName, tr("List the seat changes of the journal, or show seat change N as both charts"));
  command->allow_extras(false);
  command->set_help_flag("-h,--help", tr("display this help and exit"));
  command->footer(
      tr("The seat changes are those of the journal ZASEKI.JSONL of the class folder,\n"
         "numbered from 1 in the order they were made. Damaged lines are reported on\n"
         "standard error and left out; nothing is ever written."));
  // Parsing fills in the number after this function has returned; the shared pointer captured by
  // the callback keeps the string alive until then. The app owns command, so it must outlive the
  // callback.
  auto number = std::make_shared<std::string>();
  addSeatChangeNumber(*command, *number,
                      tr("the seat change to show: 1 is the first, -1 the last"));
  // The count tells a missing N from any given text, so runHistory needs no reserved value for
  // "show the table".
  return {command, [command, number] { return runHistory(*number, command->count("N") > 0); }};
}

}  // namespace mixdesk
