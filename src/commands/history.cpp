#include "commands/history.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "cli/terminal_text.h"
#include "commands/hand_changes.h"
#include "commands/journal_command.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "services/sjis.h"
#include "services/text_width.h"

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
std::string frontText(const JournalRecord& record) {
  std::string text;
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
    for (std::size_t c = 0; c < row.size(); ++c)
      widths[c] = std::max(widths[c], textColumns(row[c]));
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
      line += (c == 0 ? "" : kGap) + padded(texts[row * kColumns + column], width);
    }
    rows += (r == 0 ? "" : "\n") + trimmedRight(line) + "\n";
  }
  // The headings are those of the report's two charts.
  std::string text = std::string(teacherView ? "教師用" : "生徒用") + "   " +
                     terminalSafe(record.date) + "   " + terminalSafe(record.time) + "\n\n";
  return teacherView ? text + rows + "\n" + desk : text + desk + "\n" + rows;
}

int runHistory(const std::string& number, bool chosen) {
  const auto lines = loadJournal(kName);
  if (!lines) return kCommandFailed;
  const JournalBook book(*lines);
  if (chosen) {
    const SeatChangeEntry* entry = chooseSeatChange(kName, book, number);
    if (entry == nullptr) return kCommandFailed;
    MovedByHand moved{};
    const JournalRecord after = seatingAfterHandChanges(*entry, &moved);
    std::string text = seatChangeCharts(after, entry->number, &moved);
    const std::string changes = amendmentLines(*entry, "  ");
    if (!changes.empty()) text += "\n" + changes;
    std::fputs(text.c_str(), stdout);
    return kCommandOk;
  }
  for (const JournalLine& line : *lines) {
    if (!line.record && line.kind.empty()) reportDamagedLine(kName, line);
  }
  reportJournalNotes(kName, book);
  std::fputs(historyTable(*lines, isatty(STDOUT_FILENO) != 0).c_str(), stdout);
  return kCommandOk;
}

}  // namespace

std::string amendmentLines(const SeatChangeEntry& entry, const char* indent) {
  std::string text;
  for (const JournalLine* line : entry.handChanges) {
    const JournalAmendment& change = *line->amendment;
    std::string what;
    for (const HandMove& move : change.moves) {
      what += (what.empty() ? "" : ", ") +
              formatMessage(tr("%d %s from %s to %s"), move.number,
                            terminalSafe(sjisToUtf8(move.fullName)).c_str(),
                            seatWords(move.from).c_str(), seatWords(move.to).c_str());
    }
    text += std::string(indent) + formatMessage(tr("moved by hand %s %s: %s"),
                                                terminalSafe(change.date).c_str(),
                                                terminalSafe(change.time).c_str(), what.c_str());
    if (!change.reason.empty())
      text += std::string(tr(" (reason: ")) + terminalSafe(change.reason) + ")";
    if (!change.brokenRules.empty()) {
      text += std::string(tr(" (made with --force, breaking: "));
      for (std::size_t i = 0; i < change.brokenRules.size(); ++i) {
        text += (i == 0 ? "" : "; ") + terminalSafe(change.brokenRules[i]);
      }
      text += ")";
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
  std::vector<std::vector<std::string>> rows = {
      {tr("No."), tr("Date"), tr("Time"), tr("Counter"), tr("Students"), tr("Front requesters")}};
  std::vector<const SeatChangeEntry*> shown;
  for (const SeatChangeEntry& entry : book.seatChanges()) {
    if (!entry.line->record) continue;
    const JournalRecord& record = *entry.line->record;
    // A cancelled seat change keeps its line, its number marked.
    rows.push_back({(entry.cancelled() ? "×" : "") + std::to_string(entry.number),
                    terminalSafe(record.date), terminalSafe(record.time),
                    counterText(record.counter, record.counterValue),
                    std::to_string(record.students.size()), frontText(record)});
    shown.push_back(&entry);
  }
  const std::string table = tableText(rows, {true, false, false, true, true, false});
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

std::string seatChangeCharts(const JournalRecord& record, int number, const MovedByHand* moved) {
  std::string text =
      formatMessage(tr("Seat change %d: %s %s, counter %s, %d students"), number,
                    terminalSafe(record.date).c_str(), terminalSafe(record.time).c_str(),
                    counterText(record.counter, record.counterValue).c_str(),
                    static_cast<int>(record.students.size())) +
      "\n" + tr("Front requesters: ") + frontText(record) + "\n\n";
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
