#include "commands/verify.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "app/screen_chain.h"
#include "cli/i18n.h"
#include "cli/message_format.h"
#include "commands/history.h"
#include "commands/journal_command.h"
#include "flow/program_state.h"
#include "frontends/scripted_front_end.h"
#include "journal/journal.h"
#include "journal/journal_book.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "layout/seat_grid.h"
#include "roster/class_details.h"
#include "roster/roster_file.h"
#include "rules/rules_file.h"
#include "seatchange/fair_draw.h"
#include "seatchange/front_lottery.h"
#include "seatchange/report_format.h"
#include "seatchange/rules_in_force.h"
#include "services/class_folder.h"
#include "services/clock.h"
#include "services/fatal.h"
#include "services/file_safety.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

constexpr const char* kName = "verify";
constexpr const char* kReportName = kReportFileName;
constexpr int kEscape = 999;

// The clock reads the recorded moment while the object lives.
class RecordedClock {
 public:
  explicit RecordedClock(ClockReading reading) {
    setClockForTesting([reading] { return reading; });
  }
  ~RecordedClock() { setClockForTesting({}); }
  RecordedClock(const RecordedClock&) = delete;
  RecordedClock& operator=(const RecordedClock&) = delete;
};

bool digitsAt(const std::string& text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// The clock reading that gives the record's date and time in the report.
std::optional<ClockReading> readingOf(const JournalRecord& record) {
  ClockReading reading{};
  reading.hundredths = 0;
  const std::string& date = record.date;
  const std::string& time = record.time;
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
      !digitsAt(date, 0, 4, reading.year) || !digitsAt(date, 5, 2, reading.month) ||
      !digitsAt(date, 8, 2, reading.day)) {
    return std::nullopt;
  }
  if (time.size() != 8 || time[2] != ':' || time[5] != ':' || !digitsAt(time, 0, 2, reading.hour) ||
      !digitsAt(time, 3, 2, reading.minute) || !digitsAt(time, 6, 2, reading.second) ||
      reading.minute > 59 || reading.second > 59) {
    return std::nullopt;
  }
  return reading;
}

// Why the record cannot be replayed at all, or empty.
std::string unreplayable(const JournalRecord& record) {
  if (!readingOf(record)) return tr("its date or time is not of the form YYYY-MM-DD HH:MM:SS");
  if (record.students.size() > static_cast<std::size_t>(kMaxStudents)) {
    return tr("it holds more than 60 students");
  }
  for (std::size_t k = 0; k < record.students.size(); ++k) {
    if (record.students[k].number != static_cast<int>(k + 1)) {
      return tr("its students are not numbered 1, 2, 3, ... in order");
    }
  }
  if (record.frontAttempts.empty() ||
      record.frontAttempts.size() != record.frontAttemptCounts.size()) {
    return tr("its front attempts are incomplete");
  }
  for (int seat : record.closedSeats) {
    if (seat < 0 || seat >= kSeatCount) return tr("it closes a seat that does not exist");
  }
  // The count question takes 0 to 13 only, and a seat change gives up after its most
  // whole draws: a record beyond them was never made by a seat change.
  const int mostFront = static_cast<int>(kMaxFrontCount);
  if (record.frontCount < 0 || record.frontCount > mostFront) {
    return formatMessage(tr("its front count is not one of 0 to %d"), mostFront);
  }
  for (int count : record.frontAttemptCounts) {
    if (count < 0 || count > mostFront) {
      return formatMessage(tr("a count of its front attempts is not one of 0 to %d"), mostFront);
    }
  }
  const long long mostDraws = record.draw.empty() ? kMaxWholeDraws : kMaxUniformDraws;
  if (record.wholeDraws < 1 || record.wholeDraws > mostDraws) {
    return formatMessage(tr("its number of whole draws is not one of 1 to %lld"), mostDraws);
  }
  return {};
}

bool movesStudents(const SeatRules& rules) {
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind == RuleKind::Move) return true;
  }
  return false;
}

// A key of the rules' JSON form goes into the replay's rules file as it is: only the
// bare words of the rules file (lower-case letters and "_") can go there without
// becoming something else, such as a line of their own.
bool bareKey(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (!(c >= 'a' && c <= 'z') && c != '_') return false;
  }
  return true;
}

// A key as it can be printed: control characters show as U+FFFD.
std::string shownKey(const std::string& key) {
  std::string shown;
  for (char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 0x20 || byte == 0x7F ? std::string("\xEF\xBF\xBD") : std::string(1, c);
  }
  return shown;
}

// The first key of the rules' JSON form, at the top or in a table, that is not a bare
// word; empty when there is none (or the text is no JSON object, which is told after).
std::string strangeRuleKey(const std::string& rules) {
  const nlohmann::json json = nlohmann::json::parse(rules, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return {};
  auto inTable = [](const nlohmann::json& table) -> std::string {
    if (!table.is_object()) return {};
    for (const auto& [key, value] : table.items()) {
      if (!bareKey(key)) return key;
    }
    return {};
  };
  for (const auto& [key, value] : json.items()) {
    if (!bareKey(key)) return key;
    std::string strange = inTable(value);
    for (std::size_t i = 0; strange.empty() && value.is_array() && i < value.size(); ++i) {
      strange = inTable(value[i]);
    }
    if (!strange.empty()) return strange;
  }
  return {};
}

// Why the rules the record was drawn under cannot be put into the replay, or empty.
std::string unreplayableRules(const JournalRecord& record, const JournalRecord* previous) {
  if (record.rules.empty()) return {};
  if (const std::string key = strangeRuleKey(record.rules); !key.empty()) {
    return formatMessage(tr("its seating rules hold the key \"%s\", which no rule has"),
                         shownKey(key).c_str());
  }
  if (!record.draw.empty() && record.draw != kUniformDrawName && record.draw != kUniformDraw2Name &&
      record.draw != kUniformDraw3Name) {
    return formatMessage(tr("its draw \"%s\" is not one this mixdesk knows"), record.draw.c_str());
  }
  std::string error;
  const std::optional<SeatRules> rules = rulesFromJson(record.rules, error);
  if (!rules) return formatMessage(tr("its seating rules cannot be read: %s"), error.c_str());
  if (movesStudents(*rules) && previous == nullptr) {
    return tr(
        "its rules move the students from the seat change before it, and the journal "
        "holds none");
  }
  return {};
}

// The rules in force are put into the replay's folder, so that the screens draw under
// them as the seat change did; for "move", the journal there holds the seat change
// before it. Returns the number of journal lines the folder starts with.
std::size_t putRulesInForce(const JournalRecord& record, const JournalRecord* previous) {
  if (record.rules.empty()) return 0;
  std::string error;
  const SeatRules rules = *rulesFromJson(record.rules, error);
  replaceWholeFile(kRulesFileName, rulesToToml(rules));
  if (!movesStudents(rules)) return 0;
  appendJournalRecord(*previous);
  return 1;
}

// The class cannot be put into a roster file that reads back into its names.
class CannotRebuild : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The student whose names the roster file in the folder does not read back into, or 0.
int studentReadOtherwise(const JournalRecord& record) {
  auto state = std::make_unique<ProgramState>();
  try {
    readRosterFile(*state);
  } catch (const FatalError&) {
    return -1;
  }
  if (state->studentCount != static_cast<float>(record.students.size())) return -1;
  for (const JournalStudent& student : record.students) {
    if (state->fullName[student.number] != student.fullName ||
        state->displayName[student.number] != student.displayName) {
      return student.number;
    }
  }
  return 0;
}

// The roster writer puts every name in double quotes, which a name holding one cannot
// survive ("A\"B" reads as A, then B"); such a name is written bare, as the reader takes
// it up to its comma or line end. The file is read back to be sure it holds the names.
void putRosterThatReadsBack(const JournalRecord& record) {
  if (studentReadOtherwise(record) == 0) return;
  const std::string quoted = readWholeFile(kRosterFileName, kMaxReadFileSize);
  const std::size_t countEnd = quoted.find("\r\n");
  std::string bytes = quoted.substr(0, countEnd == std::string::npos ? 0 : countEnd + 2);
  auto item = [](const std::string& name) {
    return name.find('"') == std::string::npos ? "\"" + name + "\"" : name;
  };
  for (const JournalStudent& student : record.students) {
    bytes += item(student.fullName) + "," + item(student.displayName) + "\r\n";
  }
  replaceWholeFile(kRosterFileName, bytes);
  if (const int number = studentReadOtherwise(record); number != 0) {
    throw CannotRebuild(
        number < 0
            ? std::string(tr("no roster file reads back into its class"))
            : formatMessage(tr("no roster file reads back into the names of student %d %s"), number,
                            sjisToUtf8(record.students[number - 1].fullName).c_str()));
  }
}

// The layout and roster files of the record, written by the program's own writers.
void putClassFolder(const JournalRecord& record) {
  auto state = std::make_unique<ProgramState>();
  for (int seat = 0; seat < kSeatCount; ++seat) state->layoutMap[seat] = -1;
  for (int seat : record.closedSeats) state->layoutMap[seat] = static_cast<float>(seat);
  writeLayoutFile(exactCounter(record.counter, record.counterValue), state->layoutMap);
  state->studentCount = static_cast<float>(record.students.size());
  for (const JournalStudent& student : record.students) {
    state->fullName[student.number] = student.fullName;
    state->displayName[student.number] = student.displayName;
  }
  writeRosterFile(*state);
  putRosterThatReadsBack(record);
  // The class's details the record kept (sexes, readings, vacant numbers), for rules that
  // seat boys and girls and for the numbers that get no seat.
  std::vector<ClassDetail> details;
  for (const JournalStudent& student : record.students) {
    if (!student.vacant && student.sex.empty() && student.reading.empty()) continue;
    ClassDetail detail;
    detail.number = student.number;
    detail.fullName = sjisToUtf8(student.fullName);
    detail.reading = student.reading;
    detail.sex = parseSex(student.sex).value_or(Sex::None);
    detail.vacant = student.vacant;
    details.push_back(std::move(detail));
  }
  if (!details.empty()) writeDetailsText(formatDetails(details));
}

// A file the replay wrote (empty when it wrote none).
std::string readFile(const char* name) {
  try {
    return readWholeFile(name, kMaxReadFileSize);
  } catch (const std::system_error&) {
    return {};
  }
}

std::string utf8Of(const std::string& sjis) {
  return sjisToUtf8(sjis);
}

std::string fatalText(const FatalError& error) {
  std::string text = utf8Of(errorMessage(error.code()));
  if (!error.detail().empty()) text += " " + utf8Of(error.detail());
  return text;
}

// The errors of a file that could not be written: in the replay they tell of the
// temporary folder's disk, not of the seat change.
bool isWriteError(const FatalError& error) {
  switch (error.code()) {
    case kErrDeviceIo:
    case kErrDiskFull:
    case kErrTooManyFiles:
    case kErrWriteProtected:
    case kErrDiskNotReady:
    case kErrDiskMedia:
    case kErrPathAccess:
      return true;
    default:
      return false;
  }
}

// What the program showed on its message lines when it waited.
std::string messageLines(const Console& console) {
  std::string text;
  for (int row : {22, 23}) {
    std::string line = console.model().rowText(row);
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    text += (text.empty() ? "" : " / ") + line;
  }
  return text;
}

std::string seatText(int seat) {
  if (seat < 0 || seat >= kSeatCount) return tr("no seat");
  return formatMessage(tr("seat %d (row %d, column %d)"), seat, seat / kSeatColumns + 1,
                       seat % kSeatColumns + 1);
}

std::string placeText(const JournalStudent& student) {
  std::string text =
      formatMessage(tr("seat %d (row %d, column %d)"), student.seat, student.row, student.column);
  if (student.front) text += tr(", front lottery");
  return text;
}

std::string drawText(const JournalRecord& record) {
  if (record.draw.empty()) return tr("none named");
  return formatMessage(tr("\"%s\" with seed %s"), record.draw.c_str(), record.drawSeed.c_str());
}

void compareStudents(const JournalRecord& record, const JournalRecord& replay,
                     std::vector<std::string>& differences) {
  for (std::size_t k = 0; k < record.students.size(); ++k) {
    const JournalStudent& recorded = record.students[k];
    const JournalStudent* replayed = k < replay.students.size() ? &replay.students[k] : nullptr;
    if (replayed != nullptr && recorded.seat == replayed->seat && recorded.row == replayed->row &&
        recorded.column == replayed->column && recorded.front == replayed->front) {
      continue;
    }
    differences.push_back(
        formatMessage(tr("student %d %s: %s in the record, %s in the replay"), recorded.number,
                      utf8Of(recorded.fullName).c_str(), placeText(recorded).c_str(),
                      replayed != nullptr ? placeText(*replayed).c_str() : tr("no seat")));
  }
}

void compareLabels(const JournalRecord& record, const JournalRecord& replay,
                   std::vector<std::string>& differences) {
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (record.labels[seat] == replay.labels[seat]) continue;
    differences.push_back(formatMessage(
        tr("%s: the label \"%s\" in the record, \"%s\" in the replay"), seatText(seat).c_str(),
        utf8Of(record.labels[seat]).c_str(), utf8Of(replay.labels[seat]).c_str()));
  }
}

void compareOneReport(const ReportOfTheMoment& report, const std::string& replayed,
                      Verification& result) {
  if (report.bytes == replayed) return;
  const std::vector<std::string> recorded = reportLinesOf(report.bytes);
  const std::vector<std::string> again = reportLinesOf(replayed);
  for (int line = 0; line < kReportLines; ++line) {
    const std::string a = line < static_cast<int>(recorded.size()) ? recorded[line] : "";
    const std::string b = line < static_cast<int>(again.size()) ? again[line] : "";
    if (a == b) continue;
    // The two lines one above the other, so that the difference shows.
    result.differences.push_back(
        formatMessage(tr("ZASEKI.DAT line %ld differs:"), report.firstLine + line) + "\n    " +
        tr("report file: ") + "\"" + utf8Of(a) + "\"\n    " + tr("replay:      ") + "\"" +
        utf8Of(b) + "\"");
  }
}

// What the teacher changed after the draw: each hand change with its reason, and the
// cancellation.
void printChanges(const SeatChangeEntry& entry) {
  if (!entry.handChanges.empty()) {
    std::printf("%s\n", tr("Changed by hand after the draw:"));
  }
  std::fputs(amendmentLines(entry, "  ").c_str(), stdout);
  if (entry.cancelled()) {
    std::printf("%s\n",
                formatMessage(tr("Seat change %d was cancelled; it is replayed all the same."),
                              entry.number)
                    .c_str());
  }
}

// Every report of the record's moment must be the replayed one: a second report of the
// same date and time that differs is told too.
void compareReports(const std::vector<ReportOfTheMoment>& reports, const std::string& replayed,
                    Verification& result) {
  if (reports.empty()) return;
  result.reportCompared = true;
  for (const ReportOfTheMoment& report : reports) compareOneReport(report, replayed, result);
}

// The names and labels as text must be those their bytes give, which the replay uses:
// a line edited in its text alone shows other seats to every other reader.
std::vector<std::string> textDifferences(const JournalLine& line) {
  std::vector<std::string> differences;
  const JournalRecord& record = *line.record;
  for (int number : line.studentsWithOtherText) {
    std::string name;
    for (const JournalStudent& student : record.students) {
      if (student.number == number) name = utf8Of(student.fullName);
    }
    differences.push_back(
        formatMessage(tr("student %d %s: the names as text in the record are not those of their "
                         "Shift-JIS bytes"),
                      number, name.c_str()));
  }
  for (int seat : line.seatsWithOtherLabel) {
    differences.push_back(
        formatMessage(tr("%s: the label as text in the record is not \"%s\", that of its Shift-JIS "
                         "bytes"),
                      seatText(seat).c_str(), utf8Of(record.labels[seat]).c_str()));
  }
  return differences;
}

int runVerify(const std::string& number) {
  const std::unique_ptr<SeatChangeLookup> lookup = lookUpSeatChange(kName, number, true);
  if (!lookup) return kCommandFailed;
  const SeatChangeEntry* entry = lookup->entry();
  const JournalLine* line = entry->line;
  std::optional<std::vector<ReportOfTheMoment>> reports;
  try {
    InputFile reportFile(kReportName, 0);
    reports = reportsOfTheMoment(reportFile, *line->record);
  } catch (const std::system_error& error) {
    if (error.code() != std::errc::no_such_file_or_directory) {
      printCommandError(kName, formatMessage(tr("cannot read %s: %s"), kReportName,
                                             tr(error.code().message().c_str())));
      return kCommandFailed;
    }
  }
  Verification result;
  try {
    // The seat change in force before it, with its hand changes as they stood, for rules
    // that move students from it.
    std::optional<JournalRecord> previous;
    if (const SeatChangeEntry* before = lookup->previous();
        before != nullptr && before->line->record) {
      previous = seatingAfterHandChanges(*before, nullptr, line->lineNumber);
    }
    const NotedEndSignals noted;
    try {
      result = verifySeatChange(*line->record, reports, previous ? &*previous : nullptr);
    } catch (const Terminated& terminated) {
      // The replay's folder is gone (unwound); the command ends by the signal.
      NotedEndSignals::endBy(terminated.signal());
    }
    // A signal that came where the replay did not hear it ends the command all the same.
    NotedEndSignals::endIfNoted();
  } catch (const std::system_error& error) {
    printCommandError(kName,
                      std::string(tr("cannot make a folder for the replay: ")) + error.what());
    return kCommandFailed;
  }
  if (!result.folderFailed.empty()) {
    printCommandError(kName,
                      formatMessage(tr("cannot replay seat change %d: its files could not be "
                                       "written in the temporary folder: %s"),
                                    entry->number, result.folderFailed.c_str()));
    return kCommandFailed;
  }
  if (!result.cannotRebuild.empty()) {
    printCommandError(kName, formatMessage(tr("cannot rebuild the class of seat change %d: %s"),
                                           entry->number, result.cannotRebuild.c_str()));
    return kCommandFailed;
  }
  if (const std::vector<std::string> text = textDifferences(*line); !text.empty()) {
    result.differences.insert(result.differences.begin(), text.begin(), text.end());
  }
  const JournalRecord& record = *line->record;
  const std::string counter = isWholeCounter(record.counterValue) || record.counterValue == 0
                                  ? std::to_string(record.counter)
                                  : formatMessage("%g", static_cast<double>(record.counterValue));
  if (result.differences.empty()) {
    std::printf("再現しました: %s\n%s\n",
                formatMessage(tr("seat change %d of %s %s, counter %s, %d students"), entry->number,
                              record.date.c_str(), record.time.c_str(), counter.c_str(),
                              static_cast<int>(record.students.size()))
                    .c_str(),
                result.reportCompared
                    ? tr("Every seat and the report in ZASEKI.DAT are as the replay gave them.")
                    : tr("Every seat is as the replay gave it (ZASEKI.DAT holds no report of "
                         "that time)."));
    printChanges(*entry);
    return kCommandOk;
  }
  std::printf("%s\n", formatMessage(tr("Seat change %d of %s %s (counter %s) was not reproduced:"),
                                    entry->number, record.date.c_str(), record.time.c_str(),
                                    counter.c_str())
                          .c_str());
  for (const std::string& difference : result.differences)
    std::printf("  %s\n", difference.c_str());
  printChanges(*entry);
  return kCommandFailed;
}

}  // namespace

std::string replayKeys(const JournalRecord& record) {
  std::string keys = " ";
  for (std::size_t i = 0; i < record.frontAttempts.size(); ++i) {
    keys +=
        std::to_string(i < record.frontAttemptCounts.size() ? record.frontAttemptCounts[i] : 0) +
        "\r";
    for (int student : record.frontAttempts[i]) keys += std::to_string(student) + "\ry ";
    if (i + 1 < record.frontAttempts.size()) keys += std::to_string(kEscape) + "\r";
  }
  if (static_cast<int>(record.students.size()) > record.frontCount) {
    keys += std::to_string(kEscape) + "\r";
  }
  return keys + " ";
}

std::vector<ReportOfTheMoment> reportsOfTheMoment(std::string_view file,
                                                  const JournalRecord& record) {
  return reportsOfTheMoment(file, record.date, record.time);
}

std::vector<ReportOfTheMoment> reportsOfTheMoment(InputFile& file, const JournalRecord& record) {
  return reportsOfTheMoment(file, record.date, record.time);
}

Verification verifySeatChange(const JournalRecord& record,
                              const std::optional<std::string>& reportFile,
                              const JournalRecord* previous) {
  std::optional<std::vector<ReportOfTheMoment>> reports;
  if (reportFile) reports = reportsOfTheMoment(*reportFile, record);
  return verifySeatChange(record, reports, previous);
}

Verification verifySeatChange(const JournalRecord& record,
                              const std::optional<std::vector<ReportOfTheMoment>>& reports,
                              const JournalRecord* previous) {
  Verification result;
  std::string problem = unreplayable(record);
  if (problem.empty()) problem = unreplayableRules(record, previous);
  if (!problem.empty()) {
    result.differences.push_back(std::string(tr("the record cannot be replayed: ")) + problem);
    return result;
  }
  std::string replayedReport;
  std::optional<JournalRecord> replay;
  {
    TemporaryFolder folder("mixdesk-verify");
    RecordedClock clock(*readingOf(record));
    ScriptedFrontEnd frontEnd;
    Console console(frontEnd, 0);
    auto state = std::make_unique<ProgramState>();
    // A record that names no draw was drawn by the general lottery's redraws.
    state->rulesDraw = record.draw.empty() ? RulesDraw::Redraws : RulesDraw::Uniform1;
    // The replay draws no more often than the seat change did: a record that claims a
    // seating its rules rarely keep costs the replay no more than that claim.
    state->mostWholeDraws = record.wholeDraws;
    state->phasesAsUniform1 = record.draw == kUniformDrawName;
    state->patternAsParts = record.draw == kUniformDrawName || record.draw == kUniformDraw2Name;
    std::size_t linesBefore = 0;
    try {
      try {
        putClassFolder(record);
        linesBefore = putRulesInForce(record, previous);
      } catch (const CannotRebuild& error) {
        result.cannotRebuild = error.what();
        return result;
      } catch (const FatalError& error) {
        result.folderFailed = fatalText(error);
        return result;
      } catch (const std::system_error& error) {
        result.folderFailed = error.what();
        return result;
      }
      frontEnd.type(replayKeys(record));
      runScreens(console, *state);
      if (frontEnd.keysLeft() > 0) {
        result.differences.push_back(
            tr("the replay ended before all the recorded answers were typed"));
      }
    } catch (const ScriptEnded&) {
      result.differences.push_back(
          std::string(tr("the replay waited for more answers than the record holds, at: ")) +
          messageLines(console));
    } catch (const FatalError& error) {
      if (isWriteError(error)) {
        result.folderFailed = fatalText(error);
        return result;
      }
      result.differences.push_back(std::string(tr("the replay stopped with the error: ")) +
                                   fatalText(error));
    }
    replayedReport = readFile(kReportName);
    try {
      JournalFile written(kJournalFileName);
      JournalText last;
      if (written.lineCount() == static_cast<int>(linesBefore) + 1 && written.previousLine(last)) {
        replay = parseJournalText(last).record;
      }
    } catch (const std::system_error&) {
    }
  }
  if (!replay) {
    if (result.differences.empty())
      result.differences.push_back(tr("the replay wrote no journal record"));
    return result;
  }
  compareStudents(record, *replay, result.differences);
  compareLabels(record, *replay, result.differences);
  if (replay->nextCounter != record.nextCounter ||
      (!isWholeCounter(record.nextCounterValue) &&
       replay->nextCounterValue != record.nextCounterValue)) {
    result.differences.push_back(
        formatMessage(tr("the next counter: %d in the record, %d in the replay"),
                      record.nextCounter, replay->nextCounter));
  }
  if (replay->wholeDraws != record.wholeDraws) {
    result.differences.push_back(
        formatMessage(tr("the whole draws made: %d in the record, %d in the replay"),
                      record.wholeDraws, replay->wholeDraws));
  }
  if (replay->draw != record.draw || replay->drawSeed != record.drawSeed) {
    result.differences.push_back(formatMessage(tr("the draw: %s in the record, %s in the replay"),
                                               drawText(record).c_str(),
                                               drawText(*replay).c_str()));
  }
  if (reports) compareReports(*reports, replayedReport, result);
  return result;
}

Command addVerifyCommand(CLI::App& app) {
  CLI::App* command =
      app.add_subcommand(kName, tr("Run seat change N of the journal again from its record and "
                                   "compare the seats and the report"));
  command->allow_extras(false);
  command->set_help_flag("-h,--help", tr("display this help and exit"));
  command->footer(
      tr("The seat change is run again by mixdesk's own screens in a temporary folder,\n"
         "from the layout, the class, the counter and the front answers of its record.\n"
         "It prints \"再現しました\" and exits with 0 when the seats and the report are\n"
         "the same, else every difference and exits with 1. Nothing in the class folder\n"
         "changes. The same inputs give the same seats; whether the counter itself was\n"
         "chosen on purpose, no replay can tell."));
  auto number = std::make_shared<std::string>();
  addSeatChangeNumber(*command, *number,
                      tr("the seat change to verify: 1 is the first, -1 the last (the default)"));
  return {command, [number] { return runVerify(*number); }};
}

}  // namespace mixdesk
