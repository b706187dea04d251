#include "commands/history.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "cli/terminal_text.h"
#include "commands/hand_changes.h"
#include "commands/journal_command.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "services/class_folder.h"
#include "services/sjis.h"
#include "services/text_width.h"

namespace mixdesk {
namespace {

constexpr const char* kName = "history";
constexpr int kColumns = 7;
constexpr int kRows = 8;
constexpr int kSeats = kColumns * kRows;
constexpr std::string_view kGap = "  ";

// The teacher's desk as box-drawing characters, each one column wide.
constexpr const char* kDeskLines[] = {"┏━━━━━━┓", "┃教　卓┃", "┗━━━━━━┛"};
constexpr int kDeskWidth = 8;
// An open seat nobody got: the board's mark, where the names begin.
constexpr const char* kEmptySeat = "   ＊";
// After the name of a student moved by hand.
constexpr const char* kMovedMark = "*";
constexpr int kMaxNumber = 60;

std::string padded(const std::string& text, int width, bool right = false) {
  const std::string blanks(static_cast<std::size_t>(std::max(0, width - textColumns(text))), ' ');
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
  return isWholeCounter(value) ? std::to_string(whole)
                               : formatMessage("%g", static_cast<double>(value));
}

// The front requesters seated, and those of the attempts given up before.
std::string frontText(const std::vector<std::vector<int>>& frontAttempts) {
  std::string text;
  if (!frontAttempts.empty()) text = joined(frontAttempts.back());
  if (text.empty()) text = "-";
  std::string givenUp;
  for (std::size_t i = 0; i + 1 < frontAttempts.size(); ++i) {
    const std::string students = joined(frontAttempts[i]);
    givenUp += (i == 0 ? "" : " | ") + (students.empty() ? std::string(tr("nobody")) : students);
  }
  if (!givenUp.empty()) text += formatMessage(tr(" (given up before: %s)"), givenUp.c_str());
  return text;
}

// The columns of the table of seat changes, and which of them stand to the right.
using TableRow = std::array<std::string, 6>;
constexpr std::array<bool, 6> kRightAligned = {true, false, false, true, true, false};

TableRow headingRow() {
  return {tr("No."), tr("Date"), tr("Time"), tr("Counter"), tr("Students"), tr("Front requesters")};
}

// A seat change's row (a cancelled one keeps its line, its number marked). The last
// column only when `all`: its width changes no line (its blanks end the line, which
// loses them).
TableRow tableRow(int number, bool cancelled, const RecordSummary& summary, bool all = true) {
  return {(cancelled ? "×" : "") + std::to_string(number),
          terminalSafe(summary.date),
          terminalSafe(summary.time),
          counterText(summary.counter, summary.counterValue),
          std::to_string(summary.students),
          all ? frontText(summary.frontAttempts) : std::string()};
}

void widen(std::array<int, 6>& widths, const TableRow& row) {
  for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], textColumns(row[c]));
}

// The columns a text of a row takes as the row shows it (terminalSafe): printable ASCII,
// what a record's date and time are, one a byte.
int shownColumns(const std::string& text) {
  for (const char c : text) {
    if (c < 0x20 || c >= 0x7F) return textColumns(terminalSafe(text));
  }
  return static_cast<int>(text.size());
}

// The columns std::to_string(value) takes.
std::size_t digitsOf(long long value) {
  std::size_t digits = value < 0 ? 2 : 1;
  for (unsigned long long rest = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
       rest >= 10; rest /= 10) {
    ++digits;
  }
  return digits;
}

// widen(widths, tableRow(number, false, summary, false)) without making the row's texts:
// the table's first pass does it for every seat change.
void widenFor(std::array<int, 6>& widths, int number, const RecordSummary& summary) {
  const auto wider = [&](std::size_t column, std::size_t columns) {
    widths[column] = std::max(widths[column], static_cast<int>(columns));
  };
  wider(0, digitsOf(number));
  wider(1, static_cast<std::size_t>(shownColumns(summary.date)));
  wider(2, static_cast<std::size_t>(shownColumns(summary.time)));
  wider(3, isWholeCounter(summary.counterValue)
               ? digitsOf(summary.counter)
               : counterText(summary.counter, summary.counterValue).size());
  wider(4, digitsOf(static_cast<long long>(summary.students)));
}

// A row as a line of text, each column padded to its widest cell.
std::string rowText(const TableRow& row, const std::array<int, 6>& widths) {
  std::string line;
  line.reserve(128);
  for (std::size_t c = 0; c < row.size(); ++c) {
    if (c != 0) line += kGap;
    const auto blanks = static_cast<std::size_t>(std::max(0, widths[c] - textColumns(row[c])));
    if (kRightAligned[c]) line.append(blanks, ' ');
    line += row[c];
    if (!kRightAligned[c]) line.append(blanks, ' ');
  }
  return trimmedRight(std::move(line));
}

// Lines of text with each column padded to its widest cell.
std::string tableText(const std::vector<TableRow>& rows) {
  std::array<int, 6> widths{};
  for (const TableRow& row : rows) widen(widths, row);
  std::string text;
  for (const TableRow& row : rows) text += rowText(row, widths) + "\n";
  return text;
}

// The text of every seat: attendance number and full name, the empty-seat mark for an
// open seat nobody got, nothing for a closed seat.
std::vector<std::string> seatTexts(const JournalRecord& record, const MovedByHand* moved) {
  std::vector<std::string> texts(kSeats, kEmptySeat);
  for (int seat : record.closedSeats) {
    if (seat >= 0 && seat < kSeats) texts[seat].clear();
  }
  for (const JournalStudent& student : record.students) {
    if (student.seat < 0 || student.seat >= kSeats) continue;
    texts[student.seat] =
        formatMessage("%2d ", student.number) + terminalSafe(sjisToUtf8(student.fullName));
    if (moved != nullptr && student.number >= 0 && student.number <= kMaxNumber &&
        (*moved)[student.number]) {
      texts[student.seat] += kMovedMark;
    }
  }
  return texts;
}

std::string chartText(const JournalRecord& record, bool teacherView, const MovedByHand* moved) {
  const std::vector<std::string> texts = seatTexts(record, moved);
  int width = 6;
  for (const std::string& text : texts) width = std::max(width, textColumns(text));
  const int gap = static_cast<int>(std::string_view(kGap).size());
  // The desk stands centred over the middle column.
  const int deskAt = 3 * (width + gap) + (width - kDeskWidth) / 2;
  std::string desk;
  for (const char* line : kDeskLines) desk += std::string(std::max(0, deskAt), ' ') + line + "\n";

  std::string rows;
  for (int r = 0; r < kRows; ++r) {
    const int row = teacherView ? kRows - 1 - r : r;
    std::string line;
    for (int c = 0; c < kColumns; ++c) {
      const int column = teacherView ? kColumns - 1 - c : c;
      if (c != 0) line += kGap;
      line += padded(texts[row * kColumns + column], width);
    }
    rows += (r == 0 ? "" : "\n") + trimmedRight(line) + "\n";
  }
  // The headings are those of the report's two charts.
  std::string text = std::string(teacherView ? "教師用" : "生徒用") + "   " +
                     terminalSafe(record.date) + "   " + terminalSafe(record.time) + "\n\n";
  return teacherView ? text + rows + "\n" + desk : text + desk + "\n" + rows;
}

int runHistory(const std::string& number, bool chosen) {
  if (chosen) {
    const std::unique_ptr<SeatChangeLookup> lookup = lookUpSeatChange(kName, number, false);
    if (!lookup) return kCommandFailed;
    const SeatChangeEntry* entry = lookup->entry();
    MovedByHand moved{};
    const JournalRecord after = seatingAfterHandChanges(*entry, &moved);
    std::string text = seatChangeCharts(after, entry->number, &moved);
    const std::string changes = amendmentLines(*entry, "  ");
    if (!changes.empty()) text += "\n" + changes;
    std::fputs(text.c_str(), stdout);
    return kCommandOk;
  }
  std::optional<JournalFile> journal = openJournal(kName);
  if (!journal) return kCommandFailed;
  try {
    printHistory(*journal, stdout, isatty(STDOUT_FILENO) != 0);
  } catch (const std::system_error& error) {
    printCommandError(kName, journalErrorText(error));
    return kCommandFailed;
  }
  return kCommandOk;
}

}  // namespace

std::string amendmentLines(const SeatChangeEntry& entry, const char* indent) {
  std::string text;
  for (const JournalLine* line : entry.handChanges) {
    const JournalAmendment& change = *line->amendment;
    std::string what;
    for (const HandMove& move : change.moves) {
      // The separator is the reader's: a comma in English, 、 in Japanese.
      what += (what.empty() ? "" : tr(", ")) +
              formatMessage(tr("%d %s from %s to %s"), move.number,
                            terminalSafe(sjisToUtf8(move.fullName)).c_str(),
                            seatWords(move.from).c_str(), seatWords(move.to).c_str());
    }
    text += std::string(indent) + formatMessage(tr("moved by hand %s %s: %s"),
                                                terminalSafe(change.date).c_str(),
                                                terminalSafe(change.time).c_str(), what.c_str());
    if (!change.reason.empty()) {
      text += formatMessage(tr(" (reason: %s)"), terminalSafe(change.reason).c_str());
    }
    if (!change.brokenRules.empty()) {
      std::string broken;
      for (std::size_t i = 0; i < change.brokenRules.size(); ++i) {
        broken += (i == 0 ? "" : "; ") + terminalSafe(change.brokenRules[i]);
      }
      text += formatMessage(tr(" (made with --force, breaking: %s)"), broken.c_str());
    }
    text += "\n";
  }
  if (entry.cancelled()) {
    const JournalAmendment& cancellation = entry.cancellationOf();
    text += std::string(indent) +
            formatMessage(tr("cancelled %s %s: %s"), terminalSafe(cancellation.date).c_str(),
                          terminalSafe(cancellation.time).c_str(),
                          terminalSafe(cancellation.reason).c_str()) +
            "\n";
  }
  return text;
}

std::string historyTable(const std::vector<JournalLine>& lines, bool struck) {
  const JournalBook book(lines);
  std::vector<TableRow> rows = {headingRow()};
  std::vector<const SeatChangeEntry*> shown;
  for (const SeatChangeEntry& entry : book.seatChanges()) {
    if (!entry.line->record) continue;
    rows.push_back(tableRow(entry.number, entry.cancelled(), summaryOf(*entry.line->record)));
    shown.push_back(&entry);
  }
  const std::string table = tableText(rows);
  // Each row of the table, then the lines of its hand changes and its cancellation.
  std::string text;
  std::size_t at = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::size_t end = table.find('\n', at);
    std::string line = table.substr(at, end - at);
    at = end + 1;
    if (row == 0) {
      text += line + "\n";
      continue;
    }
    const SeatChangeEntry& entry = *shown[row - 1];
    if (entry.cancelled() && struck) line = "\x1b[9m" + line + "\x1b[29m";
    text += line + "\n" + amendmentLines(entry, "      ");
  }
  return text;
}

namespace {

// A line as the readers take it, from a line read in place.
JournalText textOf(int lineNumber, std::string_view text, bool tooLong) {
  JournalText line;
  line.lineNumber = lineNumber;
  line.text = text;
  line.tooLong = tooLong;
  return line;
}

// The summary of a seat change line into `summary` (its storage used again), or false for
// a damaged one (then the line parsed, which says why, goes to `damaged`).
bool seatChangeSummary(int lineNumber, std::string_view text, bool tooLong, RecordSummary& summary,
                       JournalLine* damaged, bool countStudents = true) {
  if (!tooLong && quickSummaryOf(text, summary, countStudents)) return true;
  int before = 0;
  JournalLine line = readJournalLine(textOf(lineNumber, text, tooLong), before);
  if (line.record) {
    summary = summaryOf(*line.record);
    return true;
  }
  if (damaged != nullptr) *damaged = std::move(line);
  return false;
}

// The rows of the table kept in a scratch file while the journal is read once: each seat
// change that has a summary, as its number and summary. A row is one piece of bytes: its
// fixed fields, then the date, the time, and each front attempt as its size and students.
class SpooledRows {
 public:
  explicit SpooledRows(ScratchFile& file) : file_(file) {}

  void put(int number, const RecordSummary& summary) {
    Head head;
    head.number = number;
    head.counter = summary.counter;
    head.counterValue = summary.counterValue;
    head.students = summary.students;
    head.dateSize = static_cast<std::uint32_t>(summary.date.size());
    head.timeSize = static_cast<std::uint32_t>(summary.time.size());
    head.attempts = static_cast<std::uint32_t>(summary.frontAttempts.size());
    piece_.assign(reinterpret_cast<const char*>(&head), sizeof head);
    piece_ += summary.date;
    piece_ += summary.time;
    for (const std::vector<int>& attempt : summary.frontAttempts) {
      putValue(static_cast<std::int32_t>(attempt.size()));
      for (const int student : attempt) putValue(static_cast<std::int32_t>(student));
    }
    head.rest = static_cast<std::uint32_t>(piece_.size() - sizeof head);
    std::memcpy(piece_.data(), &head, sizeof head);
    file_.write(piece_.data(), piece_.size());
  }

  // The next row from the start, false after the last.
  bool next(int& number, RecordSummary& summary) {
    Head head;
    if (!file_.read(&head, sizeof head)) return false;
    number = head.number;
    summary.counter = head.counter;
    summary.counterValue = head.counterValue;
    summary.students = static_cast<std::size_t>(head.students);
    piece_.resize(head.rest);
    if (!file_.read(piece_.data(), piece_.size()) ||
        piece_.size() < std::size_t{head.dateSize} + head.timeSize) {
      cutShort();
    }
    std::string_view rest = piece_;
    summary.date.assign(rest.substr(0, head.dateSize));
    rest.remove_prefix(head.dateSize);
    summary.time.assign(rest.substr(0, head.timeSize));
    rest.remove_prefix(head.timeSize);
    summary.frontAttempts.resize(head.attempts);
    for (std::vector<int>& attempt : summary.frontAttempts) {
      attempt.resize(static_cast<std::size_t>(getValue(rest)));
      for (int& student : attempt) student = getValue(rest);
    }
    return true;
  }

 private:
  struct Head {
    std::int32_t number = 0;
    std::int32_t counter = 0;
    float counterValue = 0;
    std::uint32_t dateSize = 0;
    std::uint64_t students = 0;
    std::uint32_t timeSize = 0;
    std::uint32_t attempts = 0;
    std::uint32_t rest = 0;  // the bytes after the head
  };
  // A row that ends before its last field: the scratch file lost bytes.
  [[noreturn]] static void cutShort() {
    throw std::system_error(std::make_error_code(std::errc::io_error), "scratch file");
  }
  void putValue(std::int32_t value) {
    piece_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  // The next number of the row's rest.
  static std::int32_t getValue(std::string_view& rest) {
    std::int32_t value = 0;
    if (rest.size() < sizeof value) cutShort();
    std::memcpy(&value, rest.data(), sizeof value);
    rest.remove_prefix(sizeof value);
    return value;
  }
  ScratchFile& file_;
  std::string piece_;  // the row being put or read
};

void appendNumber(std::string& out, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// True when terminalSafe leaves the text as it is and each byte is a column.
bool isPlainText(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c >= 0x7F) return false;
  }
  return true;
}

// rowText(tableRow(number, cancelled, summary), widths) appended to `out`, without making
// the cells' texts one by one: the table's last pass does it for every seat change.
class RowWriter {
 public:
  explicit RowWriter(const std::array<int, 6>& widths) : widths_(widths) {}

  void append(std::string& out, int number, bool cancelled, const RecordSummary& summary) {
    const std::size_t start = out.size();
    // The number, to the right.
    const std::size_t digits = digitsOf(number);
    blanks(out, widths_[0], static_cast<int>(digits) + (cancelled ? crossColumns_ : 0));
    if (cancelled) out += kCross;
    appendNumber(out, number);
    out += kGap;
    text(out, summary.date, widths_[1]);
    out += kGap;
    text(out, summary.time, widths_[2]);
    out += kGap;
    // The counter and the class size, to the right.
    if (isWholeCounter(summary.counterValue)) {
      blanks(out, widths_[3], static_cast<int>(digitsOf(summary.counter)));
      appendNumber(out, summary.counter);
    } else {
      const std::string counter = counterText(summary.counter, summary.counterValue);
      blanks(out, widths_[3], textColumns(counter));
      out += counter;
    }
    out += kGap;
    blanks(out, widths_[4], static_cast<int>(digitsOf(static_cast<long long>(summary.students))));
    appendNumber(out, static_cast<long long>(summary.students));
    out += kGap;
    // The front requesters end the line: its blanks are dropped with the row's last ones.
    if (summary.frontAttempts.size() <= 1) {
      if (summary.frontAttempts.empty() || summary.frontAttempts.back().empty()) {
        out += '-';
      } else {
        bool first = true;
        for (const int student : summary.frontAttempts.back()) {
          if (!first) out += ", ";
          first = false;
          appendNumber(out, student);
        }
      }
    } else {
      out += frontText(summary.frontAttempts);
    }
    while (out.size() > start && out.back() == ' ') out.pop_back();
  }

 private:
  static constexpr std::string_view kCross = "×";
  // Blanks before or after a cell of `columns` in a column `width` wide.
  static void blanks(std::string& out, int width, int columns) {
    if (width > columns) out.append(static_cast<std::size_t>(width - columns), ' ');
  }
  // A text cell, to the left, as terminalSafe shows it.
  static void text(std::string& out, const std::string& text, int width) {
    if (isPlainText(text)) {
      out += text;
      blanks(out, width, static_cast<int>(text.size()));
      return;
    }
    const std::string safe = terminalSafe(text);
    out += safe;
    blanks(out, width, textColumns(safe));
  }
  const std::array<int, 6>& widths_;
  const int crossColumns_ = textColumns(kCross);
};

}  // namespace

namespace {

// A long journal is read in parts side by side, a thread each, each part at least this
// long and no more parts than processors (and kMostParts).
constexpr std::int64_t kLeastPartBytes = 4 * 1024 * 1024;
constexpr unsigned kMostParts = 4;

// A line and its number within a part.
using NumberedText = std::pair<int, std::string>;

// What the first pass finds in one part of the journal (the whole journal, or one of the
// parts read side by side), its lines and seat changes numbered within the part: the
// columns' widths, the damaged lines, the notes, the hand changes and cancellations (with
// the seat changes before each in the part), and the rows, kept in the part's scratch file.
struct PartReading {
  int lines = 0;
  int seatChanges = 0;
  int lastRow = 0;  // the last seat change that has a summary (0: none)
  // Widened by the rows' cells; the numbers' column by the part's own numbers, which are
  // not the table's.
  std::array<int, 6> widths{};
  std::vector<NumberedText> damaged;  // said at once instead when sayDamaged
  std::vector<NumberedText> notes;
  std::vector<std::pair<int, JournalLine>> changes;
  std::optional<ScratchFile> scratch;
  std::optional<SpooledRows> spooled;
  std::exception_ptr error;  // what stopped the part's reading
};

// The first pass over the lines `next` gives, into `part`; a damaged line said on stderr
// at once when `sayDamaged` (the first part's), else kept. Stops early when `stop` is set
// (another part failed).
template <typename NextLine>
void readPart(PartReading& part, bool readOnce, bool sayDamaged, const std::atomic<bool>& stop,
              NextLine&& next) {
  if (readOnce) {
    try {
      part.scratch.emplace();
      part.spooled.emplace(*part.scratch);
    } catch (const std::system_error&) {
    }
  }
  widen(part.widths, headingRow());
  std::string_view text;
  bool tooLong = false;
  RecordSummary summary;  // each line's, its storage used again
  JournalLine damaged;
  while (!stop.load(std::memory_order_relaxed) && next(text, tooLong)) {
    const int lineNumber = ++part.lines;
    if (const std::string kind = tooLong ? "" : journalLineKindName(text); !kind.empty()) {
      int unused = 0;
      JournalLine line = readJournalLine(textOf(lineNumber, text, false), unused);
      if (!line.amendment) {
        part.notes.emplace_back(lineNumber, line.error);
      } else {
        part.changes.emplace_back(part.seatChanges, std::move(line));
      }
      continue;
    }
    ++part.seatChanges;
    // The class size widens its column only when its digits can outnumber the heading's
    // (a row kept for later needs it all the same).
    const bool countStudents = part.scratch || static_cast<int>(digitsOf(static_cast<long long>(
                                                   mostStudentsIn(text.size())))) > part.widths[4];
    if (seatChangeSummary(lineNumber, text, tooLong, summary, &damaged, countStudents)) {
      widenFor(part.widths, part.seatChanges, summary);
      part.lastRow = part.seatChanges;
      if (part.scratch) {
        try {
          part.spooled->put(part.seatChanges, summary);
        } catch (const std::system_error&) {
          part.spooled.reset();
          part.scratch.reset();  // the journal is read again instead
        }
      }
    } else if (sayDamaged) {
      reportDamagedLine(kName, damaged);
    } else {
      part.damaged.emplace_back(lineNumber, std::move(damaged.error));
    }
  }
}

// How many parts the journal is read in: one but for a long journal on a machine with
// processors to spare.
unsigned partsFor(std::int64_t textBytes) {
#if defined(__EMSCRIPTEN__)
  (void)textBytes;
  return 1;
#else
  cpu_set_t usable;
  CPU_ZERO(&usable);
  const int processors = sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 1;
  const std::int64_t bySize = textBytes / kLeastPartBytes;
  return static_cast<unsigned>(
      std::max<std::int64_t>(1, std::min<std::int64_t>({bySize, processors, kMostParts})));
#endif
}

}  // namespace

void printHistory(JournalFile& journal, std::FILE* out, bool struck, bool readOnce,
                  std::span<const std::int64_t> splitAt) {
  // First every line once: the columns' widths, the damaged lines said, the hand changes
  // and cancellations kept (they are short) under the number they name. With a scratch
  // file the journal is read once: the rows wait there (a few dozen bytes each) for the
  // columns' widths. Without one (or when it fails) the journal is read again for them.
  // A long journal is read in parts side by side; the parts' findings are then put
  // together in order, numbered as one reading of the whole numbers them.
  std::atomic<bool> stop = false;
  std::vector<std::int64_t> places(splitAt.begin(), splitAt.end());
  if (splitAt.empty()) {
    const unsigned parts = partsFor(journal.textEnd());
    for (unsigned k = 1; k < parts; ++k) places.push_back(journal.textEnd() / parts * k);
  }
  const std::vector<std::int64_t> starts = journal.partStarts(places);
  std::vector<PartReading> parts(starts.size());
  if (parts.size() == 1) {
    journal.rewind();
    int lineNumber = 0;
    readPart(parts[0], readOnce, true, stop, [&](std::string_view& text, bool& tooLong) {
      return journal.nextLineView(lineNumber, text, tooLong);
    });
  } else {
    const auto readOne = [&](std::size_t k) {
      const std::int64_t end = k + 1 < starts.size() ? starts[k + 1] : journal.textEnd();
      JournalPart lines(starts[k], end);
      try {
        readPart(parts[k], readOnce, k == 0, stop, [&](std::string_view& text, bool& tooLong) {
          return journal.nextLineIn(lines, text, tooLong);
        });
      } catch (...) {
        parts[k].error = std::current_exception();
        stop = true;
      }
    };
    std::vector<std::thread> threads;
    threads.reserve(parts.size());
    for (std::size_t k = 1; k < parts.size(); ++k) {
      try {
        threads.emplace_back(readOne, k);
      } catch (const std::system_error&) {
        readOne(k);  // no thread to spare: read here, in turn
      }
    }
    readOne(0);
    for (std::thread& thread : threads) thread.join();
  }
  // The parts together, in order: the damaged lines said, the changes placed.
  std::array<int, 6> widths{};
  std::vector<JournalLine> changes;
  std::vector<std::pair<int, std::string>> notes;
  int lineNumber = 0;
  int seatChanges = 0;
  bool spooled = true;
  for (PartReading& part : parts) {
    for (auto& [line, error] : part.damaged) {
      printCommandError(kName, formatMessage(tr("ZASEKI.JSONL line %ld: "),
                                             static_cast<long>(lineNumber + line)) +
                                   error);
    }
    if (part.error) std::rethrow_exception(part.error);
    for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = std::max(widths[c], part.widths[c]);
    if (part.lastRow > 0) {
      widths[0] = std::max(widths[0], static_cast<int>(digitsOf(seatChanges + part.lastRow)));
    }
    for (auto& [line, note] : part.notes) notes.emplace_back(lineNumber + line, std::move(note));
    for (auto& [before, line] : part.changes) {
      line.lineNumber += lineNumber;
      if (line.amendment->seatChange < 1 || line.amendment->seatChange > seatChanges + before) {
        notes.emplace_back(line.lineNumber,
                           formatMessage(tr("it names seat change %d, which no line before it is"),
                                         line.amendment->seatChange));
      } else {
        changes.push_back(std::move(line));
      }
    }
    lineNumber += part.lines;
    seatChanges += part.seatChanges;
    spooled = spooled && part.spooled;
  }
  RecordSummary summary;
  std::string_view text;
  bool tooLong = false;
  // Each seat change that has a summary, with its number, in order.
  const auto eachRow = [&](auto&& each) {
    int number = 0;
    if (spooled) {
      int before = 0;  // the seat changes of the parts before
      for (PartReading& part : parts) {
        part.scratch->rewind();
        while (part.spooled->next(number, summary)) each(before + number, summary);
        before += part.seatChanges;
      }
      return;
    }
    journal.rewind();
    while (journal.nextLineView(lineNumber, text, tooLong)) {
      if (!tooLong && !journalLineKindName(text).empty()) continue;
      ++number;
      if (seatChangeSummary(lineNumber, text, tooLong, summary, nullptr)) each(number, summary);
    }
  };
  // Then, when there are changes, the date and time of each seat change they name, which
  // they must give too, and the cancelled ones' marks.
  std::map<int, SeatChangeEntry> entries;  // the seat changes named, by number
  if (!changes.empty()) {
    std::map<int, std::optional<RecordSummary>> named;  // nothing for a damaged line
    for (const JournalLine& change : changes) named[change.amendment->seatChange];
    eachRow([&](int number, const RecordSummary& summary) {
      const auto found = named.find(number);
      if (found != named.end()) found->second = summary;
    });
    for (const JournalLine& change : changes) {
      const JournalAmendment& amendment = *change.amendment;
      const std::optional<RecordSummary>& summary = named[amendment.seatChange];
      if (!summary || summary->date != amendment.seatChangeDate ||
          summary->time != amendment.seatChangeTime) {
        notes.emplace_back(change.lineNumber,
                           formatMessage(tr("it names seat change %d of %s %s, which is not "
                                            "the seat change of that number"),
                                         amendment.seatChange, amendment.seatChangeDate.c_str(),
                                         amendment.seatChangeTime.c_str()));
        continue;
      }
      SeatChangeEntry& entry = entries[amendment.seatChange];
      entry.number = amendment.seatChange;
      if (amendment.kind == JournalAmendment::Kind::Void) {
        if (entry.cancellation == nullptr) {
          entry.cancellation = &change;
          widen(widths, tableRow(entry.number, true, *summary, false));
        }
      } else {
        entry.handChanges.push_back(&change);
      }
    }
  }
  std::stable_sort(notes.begin(), notes.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, note] : notes) {
    printCommandError(kName,
                      formatMessage(tr("ZASEKI.JSONL line %ld: "), static_cast<long>(line)) + note);
  }
  // Last the table, the rows gathered into blocks of about 64 KiB for each write.
  constexpr std::size_t kBlock = 64 * 1024;
  std::string block = rowText(headingRow(), widths) + "\n";
  block.reserve(kBlock + 4096);
  RowWriter rows(widths);
  const SeatChangeEntry unchanged;
  eachRow([&](int number, const RecordSummary& summary) {
    const auto found = entries.find(number);
    const SeatChangeEntry& entry = found != entries.end() ? found->second : unchanged;
    const bool strike = entry.cancelled() && struck;
    if (strike) block += "\x1b[9m";
    rows.append(block, number, entry.cancelled(), summary);
    if (strike) block += "\x1b[29m";
    block += '\n';
    if (found != entries.end()) block += amendmentLines(entry, "      ");
    if (block.size() >= kBlock) {
      std::fwrite(block.data(), 1, block.size(), out);
      block.clear();
    }
  });
  std::fwrite(block.data(), 1, block.size(), out);
}

std::string seatChangeCharts(const JournalRecord& record, int number, const MovedByHand* moved) {
  std::string text =
      formatMessage(tr("Seat change %d: %s %s, counter %s, %d students"), number,
                    terminalSafe(record.date).c_str(), terminalSafe(record.time).c_str(),
                    counterText(record.counter, record.counterValue).c_str(),
                    static_cast<int>(record.students.size())) +
      "\n" + tr("Front requesters: ") + frontText(record.frontAttempts) + "\n\n";
  text += chartText(record, false, moved) + "\n\n" + chartText(record, true, moved);
  if (moved != nullptr && std::find(moved->begin(), moved->end(), true) != moved->end()) {
    text += std::string("\n") + kMovedMark + " " + tr("moved by hand after the draw") + "\n";
  }
  // The class's details: vacant numbers, and the groups each student sat in.
  std::string vacant;
  int groups = 0;
  for (const JournalStudent& student : record.students) {
    if (student.vacant) vacant += (vacant.empty() ? "" : ", ") + std::to_string(student.number);
    groups = std::max(groups, student.group);
  }
  if (!vacant.empty()) text += "\n" + std::string(tr("Vacant numbers: ")) + vacant + "\n";
  if (groups > 0) {
    text += "\n" + std::string(tr("Groups (班):")) + "\n";
    for (int g = 1; g <= groups; ++g) {
      std::string members;
      for (const JournalStudent& student : record.students) {
        if (student.group != g) continue;
        members += (members.empty() ? "" : ", ") + std::to_string(student.number) + " " +
                   terminalSafe(sjisToUtf8(student.fullName));
      }
      text += formatMessage("  %d班  ", g) +
              (members.empty() ? std::string(tr("nobody")) : members) + "\n";
    }
  }
  return text;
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
  auto number = std::make_shared<std::string>();
  addSeatChangeNumber(*command, *number,
                      tr("the seat change to show: 1 is the first, -1 the last"));
  return {command, [command, number] { return runHistory(*number, command->count("N") > 0); }};
}

}  // namespace mixdesk
