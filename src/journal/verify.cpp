/*
 * Runs a recorded seat change a second time through the program's own screens and lists where the
 * outcome departs from the record. The command picks a journal entry, reads the report file of the
 * class folder and finds the seating that "move" rules start from. The replay then writes layout,
 * roster and rules into a temporary current directory, fixes the clock, types the recorded answers
 * and reads back the journal record and report the screens wrote. The record has to pass the
 * replayability checks first, because the later steps index arrays and dereference optionals on
 * the strength of them. Findings gather in one list of differences, and an empty list means the
 * seat change was reproduced.
 */
#include "journal/verify.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "cli/i18n.h"
#include "flow/program_state.h"
#include "frontends/scripted_front_end.h"
#include "journal/history.h"
#include "journal/journal.h"
#include "journal/journal_book.h"
#include "journal/journal_command.h"
#include "journal/journal_reader.h"
#include "layout/layout_file.h"
#include "layout/seat_grid.h"
#include "roster/roster_file.h"
#include "rules/rules_file.h"
#include "screen_chain.h"
#include "services/clock.h"
#include "services/fatal.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

constexpr const char* kName = "verify";
constexpr const char* kReportName = "ZASEKI.DAT";
// The length cut from the report file at each matching heading; the replayed report has to equal
// that piece byte for byte.
constexpr std::size_t kReportBytes = 1820;
constexpr int kReportLines = 32;
constexpr int kEscape = 999;

// The result is cut at 2047 characters. The values go straight to snprintf, so strings must be
// passed as c_str() and each value must fit its conversion in the translated format too.
std::string printed(const char* format, auto... values) {
  char text[2048];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// A fresh folder under TMPDIR made the current directory while the object lives; the
// directory it was started in is entered again and the folder removed at the end.
class ReplayFolder {
 public:
  // When a constructor throws, the destructor does not run, so each failure below gives back by
  // hand what has been acquired so far. errno is copied first, since the clean-up calls may change
  // it.
  ReplayFolder() {
    back_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (back_ < 0) throw std::system_error(errno, std::generic_category(), ".");
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset and gives /tmp. mkdtemp overwrites the six X characters in
    // place, so the pattern has to be a writable string and afterwards holds the real path.
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mixdesk-verify-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      const int error = errno;
      close(back_);
      throw std::system_error(error, std::generic_category(), pattern);
    }
    path_ = pattern;
    if (chdir(path_.c_str()) != 0) {
      const int error = errno;
      leave();
      throw std::system_error(error, std::generic_category(), path_);
    }
  }
  ~ReplayFolder() { leave(); }
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;

 private:
  // Goes back before deleting, so that the process does not stand in a removed directory and a
  // relative TMPDIR path resolves from where it was made. Errors are ignored because this also
  // runs in the destructor, where nothing could be reported.
  void leave() noexcept {
    if (back_ >= 0) {
      [[maybe_unused]] const int ignored = fchdir(back_);
      close(back_);
      back_ = -1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // -1 means there is no directory left to return to.
  int back_ = -1;
  std::string path_;
};

// The clock reads the recorded moment while the object lives.
class RecordedClock {
 public:
  // The reading is captured by value, so time stands still during the replay: however long the
  // screens take, they get the same moment.
  explicit RecordedClock(ClockReading reading) {
    setClockForTesting([reading] { return reading; });
  }
  ~RecordedClock() { setClockForTesting({}); }
  RecordedClock(const RecordedClock&) = delete;
  RecordedClock& operator=(const RecordedClock&) = delete;
};

// Reads exactly count ASCII digits; a text that ends early or another character gives false, with
// value holding the digits read until then. "2024" builds up as 2, 20, 202, 2024.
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
  // The record keeps whole seconds, so the hundredths are set to zero.
  reading.hundredths = 0;
  const std::string& date = record.date;
  const std::string& time = record.time;
  // Length and separators are tested before the digits, which fixes where each field starts: in
  // "2024-05-17" the year is at 0, the month at 5 and the day at 8.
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
  // Returns the first obstacle found. An empty result is what allows verifySeatChange to
  // dereference readingOf(record) without another test.
  if (!readingOf(record)) return tr("its date or time is not of the form YYYY-MM-DD HH:MM:SS");
  if (record.students.size() > static_cast<std::size_t>(kMaxStudents)) {
    return tr("it holds more than 60 students");
  }
  // The numbers become indexes into the name arrays in putClassFolder, and compareStudents pairs
  // students by position, so a gap, a duplicate or another order would put names and seats on the
  // wrong student.
  for (std::size_t k = 0; k < record.students.size(); ++k) {
    if (record.students[k].number != static_cast<int>(k + 1)) {
      return tr("its students are not numbered 1, 2, 3, ... in order");
    }
  }
  // Each attempt needs the count that was answered before it, because replayKeys types the two
  // together.
  if (record.frontAttempts.empty() ||
      record.frontAttempts.size() != record.frontAttemptCounts.size()) {
    return tr("its front attempts are incomplete");
  }
  // Closed seats are used as indexes into the layout map, so they are checked against its range
  // here.
  for (int seat : record.closedSeats) {
    if (seat < 0 || seat >= kSeatCount) return tr("it closes a seat that does not exist");
  }
  return {};
}

bool movesStudents(const SeatRules& rules) {
  for (const SeatRule& rule : rules.rules) {
    if (rule.kind == RuleKind::Move) return true;
  }
  return false;
}

// Why the rules the record was drawn under cannot be put into the replay, or empty.
std::string unreplayableRules(const JournalRecord& record, const JournalRecord* previous) {
  // An empty rules text means the seat change was drawn without rules, which is no obstacle.
  if (record.rules.empty()) return {};
  std::string error;
  const std::optional<SeatRules> rules = rulesFromJson(record.rules, error);
  if (!rules) return printed(tr("its seating rules cannot be read: %s"), error.c_str());
  // putRulesInForce dereferences previous when a rule moves students, so its absence has to be
  // caught here.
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
  // Dereferenced without a test: unreplayableRules has already parsed the same text successfully.
  const SeatRules rules = *rulesFromJson(record.rules, error);
  // The record holds the rules as JSON, the folder gets them as TOML. The unnamed stream is closed
  // at the end of this statement, so the file is complete before the screens run.
  std::ofstream(kRulesFileName, std::ios::binary) << rulesToToml(rules);
  if (!movesStudents(rules)) return 0;
  // This line comes before the replay's own record, and the returned 1 lets verifySeatChange
  // expect that record as the second line.
  appendJournalRecord(*previous);
  return 1;
}

// The layout and roster files of the record, written by the program's own writers.
void putClassFolder(const JournalRecord& record) {
  auto state = std::make_unique<ProgramState>();
  // -1 marks an open seat and a closed one holds its own number: with seat 49 closed, entry 49 is
  // 49 and the others stay -1.
  for (int seat = 0; seat < kSeatCount; ++seat) state->layoutMap[seat] = -1;
  for (int seat : record.closedSeats) state->layoutMap[seat] = static_cast<float>(seat);
  writeLayoutFile(exactCounter(record.counter, record.counterValue), state->layoutMap);
  state->studentCount = static_cast<float>(record.students.size());
  // The name arrays are filled from index 1, the first student's number; entry 0 is left as it
  // was.
  for (const JournalStudent& student : record.students) {
    state->fullName[student.number] = student.fullName;
    state->displayName[student.number] = student.displayName;
  }
  writeRosterFile(*state);
}

// A file that cannot be opened gives an empty string, which is what the replayed report becomes
// when the screens stopped before writing one. Binary mode keeps the CR LF pairs that the byte
// comparison and reportLines depend on.
std::string readFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string utf8Of(const std::string& sjis) {
  return sjisToUtf8(sjis);
}

// Both the message and its detail are converted from Shift_JIS, since differences are printed as
// UTF-8.
std::string fatalText(const FatalError& error) {
  std::string text = utf8Of(errorMessage(error.code()));
  if (!error.detail().empty()) text += " " + utf8Of(error.detail());
  return text;
}

// What the program showed on its message lines when it waited.
std::string messageLines(const Console& console) {
  // Rows 22 and 23 are trimmed of spaces and joined with " / "; a blank row is left out, so the
  // separator appears only between two texts.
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

// Seats count from 0, rows and columns from 1. With seven columns, seat 50 is row 8 (50 / 7 + 1),
// column 2 (50 % 7 + 1).
std::string seatText(int seat) {
  if (seat < 0 || seat >= kSeatCount) return tr("no seat");
  return printed(tr("seat %d (row %d, column %d)"), seat, seat / kSeatColumns + 1,
                 seat % kSeatColumns + 1);
}

// Prints the row and column as stored instead of deriving them from the seat, so a record whose
// row or column disagrees with its seat shows up in the message.
std::string placeText(const JournalStudent& student) {
  std::string text =
      printed(tr("seat %d (row %d, column %d)"), student.seat, student.row, student.column);
  if (student.front) text += tr(", front lottery");
  return text;
}

void compareStudents(const JournalRecord& record, const JournalRecord& replay,
                     std::vector<std::string>& differences) {
  // Goes by the recorded students; one for whom the replay has no entry at that position is
  // reported with "no seat". Names are not compared, as the replay got them from this same record.
  for (std::size_t k = 0; k < record.students.size(); ++k) {
    const JournalStudent& recorded = record.students[k];
    const JournalStudent* replayed = k < replay.students.size() ? &replay.students[k] : nullptr;
    if (replayed != nullptr && recorded.seat == replayed->seat && recorded.row == replayed->row &&
        recorded.column == replayed->column && recorded.front == replayed->front) {
      continue;
    }
    differences.push_back(
        printed(tr("student %d %s: %s in the record, %s in the replay"), recorded.number,
                utf8Of(recorded.fullName).c_str(), placeText(recorded).c_str(),
                replayed != nullptr ? placeText(*replayed).c_str() : tr("no seat")));
  }
}

void compareLabels(const JournalRecord& record, const JournalRecord& replay,
                   std::vector<std::string>& differences) {
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (record.labels[seat] == replay.labels[seat]) continue;
    differences.push_back(printed(tr("%s: the label \"%s\" in the record, \"%s\" in the replay"),
                                  seatText(seat).c_str(), utf8Of(record.labels[seat]).c_str(),
                                  utf8Of(replay.labels[seat]).c_str()));
  }
}

// Splits at CR LF, drops the pair and stops after kReportLines lines. "a\r\n\r\nb" gives "a", ""
// and "b": the empty line is kept so that line numbers stay right, and a last piece without a line
// end runs to the end of the text.
std::vector<std::string> reportLines(const std::string& report) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < report.size() && lines.size() < kReportLines;) {
    std::size_t end = report.find("\r\n", at);
    if (end == std::string::npos) end = report.size();
    lines.push_back(report.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The reports of the report file with the record's date and time: where each starts.
std::vector<std::size_t> reportsOfTheMoment(const std::string& file, const JournalRecord& record) {
  // The search runs on the raw file, so the heading is converted to Shift_JIS first. It includes
  // the two line ends before the text, which makes the match position the start of the whole
  // report and not of its heading line.
  std::string heading;
  utf8ToSjis("生徒用", heading);
  heading =
      "\r\n\r\n" + heading + std::string(47, ' ') + record.date + "   " + record.time + "\r\n";
  std::vector<std::size_t> starts;
  for (std::size_t at = file.find(heading); at != std::string::npos;
       at = file.find(heading, at + 1)) {
    starts.push_back(at);
  }
  return starts;
}

void compareReport(const std::string& file, const std::string& replayed,
                   const JournalRecord& record, Verification& result) {
  const std::vector<std::size_t> starts = reportsOfTheMoment(file, record);
  // No report of that moment is not a difference: reportCompared stays false and the command words
  // its success message accordingly.
  if (starts.empty()) return;
  result.reportCompared = true;
  for (std::size_t start : starts) {
    // Several reports can carry the same date and time, so one exact match among them is enough. A
    // replayed report of another length does not match either.
    if (file.compare(start, kReportBytes, replayed) == 0) return;
  }
  // None is the replayed one: the differences with the last of them.
  const std::size_t start = starts.back();
  // Turns the byte position into a line number of the whole file, counted from 1: with 64 line
  // ends before the report, its first line is 65.
  const long firstLine =
      1 + static_cast<long>(std::count(file.begin(), file.begin() + start, '\n'));
  const std::vector<std::string> recorded = reportLines(file.substr(start, kReportBytes));
  const std::vector<std::string> again = reportLines(replayed);
  // A line that one side lacks is compared as an empty one, so a report cut short shows its
  // missing lines as differences.
  for (int line = 0; line < kReportLines; ++line) {
    const std::string a = line < static_cast<int>(recorded.size()) ? recorded[line] : "";
    const std::string b = line < static_cast<int>(again.size()) ? again[line] : "";
    if (a == b) continue;
    // The two lines one above the other, so that the difference shows.
    result.differences.push_back(printed(tr("ZASEKI.DAT line %ld differs:"), firstLine + line) +
                                 "\n    " + tr("report file: ") + "\"" + utf8Of(a) + "\"\n    " +
                                 tr("replay:      ") + "\"" + utf8Of(b) + "\"");
  }
}

// What the teacher changed after the draw: each hand change with its reason, and the
// cancellation.
void printChanges(const SeatChangeEntry& entry) {
  if (!entry.handChanges.empty()) {
    std::printf("%s\n", tr("Changed by hand after the draw:"));
  }
  // fputs takes the text as it is, so a percent sign in a reason is not read as a conversion.
  std::fputs(amendmentLines(entry, "  ").c_str(), stdout);
  if (entry.cancelled()) {
    std::printf("%s\n", printed(tr("Seat change %d was cancelled; it is replayed all the same."),
                                entry.number)
                            .c_str());
  }
}

int runVerify(const std::string& number) {
  // Failures before the replay and a replay that differs both end in kCommandFailed; success needs
  // an empty list of differences.
  const auto lines = loadJournal(kName);
  if (!lines) return kCommandFailed;
  const JournalBook book(*lines);
  const SeatChangeEntry* entry = chooseSeatChange(kName, book, number);
  if (entry == nullptr) return kCommandFailed;
  const JournalLine* line = entry->line;
  std::optional<std::string> reportFile;
  // Read before the replay, which changes the current directory and writes a report of the same
  // name there. Without a readable file the optional stays empty, which is different from a file
  // that is empty.
  if (std::ifstream(kReportName, std::ios::binary)) reportFile = readFile(kReportName);
  Verification result;
  try {
    // The seat change in force before it, with its hand changes as they stood, for rules
    // that move students from it.
    std::optional<JournalRecord> previous;
    // The search is bounded by this entry's own journal line, so seatings and hand changes
    // recorded later do not reach the replay. Without such a seating, previous stays empty and
    // matters only if a rule moves students.
    if (const SeatChangeEntry* before = book.lastInForceBefore(line->lineNumber);
        before != nullptr && before->line->record) {
      previous = seatingAfterHandChanges(*before, nullptr, line->lineNumber);
    }
    result = verifySeatChange(*line->record, reportFile, previous ? &*previous : nullptr);
  } catch (const std::system_error& error) {
    printCommandError(kName,
                      std::string(tr("cannot make a folder for the replay: ")) + error.what());
    return kCommandFailed;
  }
  const JournalRecord& record = *line->record;
  // Whole counters, and a counterValue of 0, are shown through the integer field; another value is
  // printed with its fraction, such as 2.5.
  const std::string counter = isWholeCounter(record.counterValue) || record.counterValue == 0
                                  ? std::to_string(record.counter)
                                  : printed("%g", static_cast<double>(record.counterValue));
  if (result.differences.empty()) {
    std::printf("再現しました: %s\n%s\n",
                printed(tr("seat change %d of %s %s, counter %s, %d students"), entry->number,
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
  std::printf("%s\n",
              printed(tr("Seat change %d of %s %s (counter %s) was not reproduced:"), entry->number,
                      record.date.c_str(), record.time.c_str(), counter.c_str())
                  .c_str());
  for (const std::string& difference : result.differences)
    std::printf("  %s\n", difference.c_str());
  printChanges(*entry);
  return kCommandFailed;
}

}  // namespace

// Spells out the recorded answers as key presses. With attempts {3, 5} and {7}, counts 2 and 1,
// frontCount 1 and ten students, it types a space, 2, 3 y, 5 y, 999, 1, 7 y, 999 and a space, with
// Enter after each number and a space after each y. The sequence must fit the screens' prompts
// exactly: a surplus or missing key is reported as a difference.
std::string replayKeys(const JournalRecord& record) {
  std::string keys = " ";
  for (std::size_t i = 0; i < record.frontAttempts.size(); ++i) {
    // The fallback to 0 serves direct callers; in verifySeatChange, unreplayable has already made
    // sure that both lists have the same length.
    keys +=
        std::to_string(i < record.frontAttemptCounts.size() ? record.frontAttemptCounts[i] : 0) +
        "\r";
    for (int student : record.frontAttempts[i]) keys += std::to_string(student) + "\ry ";
    // 999 separates one attempt from the next, so the last attempt gets none here.
    if (i + 1 < record.frontAttempts.size()) keys += std::to_string(kEscape) + "\r";
  }
  // The last attempt is closed with 999 only while students remain outside the front lottery; when
  // frontCount covers them all, the key is left out.
  if (static_cast<int>(record.students.size()) > record.frontCount) {
    keys += std::to_string(kEscape) + "\r";
  }
  return keys + " ";
}

Verification verifySeatChange(const JournalRecord& record,
                              const std::optional<std::string>& reportFile,
                              const JournalRecord* previous) {
  Verification result;
  // The rules are looked at only once the record itself has passed, and either problem returns
  // before a folder is made.
  std::string problem = unreplayable(record);
  if (problem.empty()) problem = unreplayableRules(record, previous);
  if (!problem.empty()) {
    result.differences.push_back(std::string(tr("the record cannot be replayed: ")) + problem);
    return result;
  }
  std::string replayedReport;
  std::optional<JournalRecord> replay;
  {
    // Declared first and so destroyed last: clock, console and front end are gone before the
    // directory changes back. What the comparisons need is copied out of this block, because the
    // files vanish at its end.
    ReplayFolder folder;
    RecordedClock clock(*readingOf(record));
    ScriptedFrontEnd frontEnd;
    Console console(frontEnd, 0);
    auto state = std::make_unique<ProgramState>();
    std::size_t linesBefore = 0;
    try {
      // The files and the keys have to be in place before runScreens, which draws from them.
      putClassFolder(record);
      linesBefore = putRulesInForce(record, previous);
      frontEnd.type(replayKeys(record));
      runScreens(console, *state);
      // Left-over keys mean the screens asked for less than was recorded. This is noted without
      // returning, so that the seats can still be compared.
      if (frontEnd.keysLeft() > 0) {
        result.differences.push_back(
            tr("the replay ended before all the recorded answers were typed"));
      }
    } catch (const ScriptEnded&) {
      // Taken while the console still exists, so the message can show the prompt at which the keys
      // ran out.
      result.differences.push_back(
          std::string(tr("the replay waited for more answers than the record holds, at: ")) +
          messageLines(console));
    } catch (const FatalError& error) {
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
    // The general message is added only when no earlier cause, such as a fatal error, already
    // explains the absence.
    if (result.differences.empty())
      result.differences.push_back(tr("the replay wrote no journal record"));
    return result;
  }
  compareStudents(record, *replay, result.differences);
  compareLabels(record, *replay, result.differences);
  // The integer counters have to agree in every case; the exact values are compared as well when
  // the recorded one is not whole, since a fraction would be lost in the integer field.
  if (replay->nextCounter != record.nextCounter ||
      (!isWholeCounter(record.nextCounterValue) &&
       replay->nextCounterValue != record.nextCounterValue)) {
    result.differences.push_back(printed(tr("the next counter: %d in the record, %d in the replay"),
                                         record.nextCounter, replay->nextCounter));
  }
  if (replay->wholeDraws != record.wholeDraws) {
    result.differences.push_back(
        printed(tr("the whole draws made: %d in the record, %d in the replay"), record.wholeDraws,
                replay->wholeDraws));
  }
  // Without a report file this step is skipped and the verdict rests on the journal records.
  if (reportFile) compareReport(*reportFile, replayedReport, record, result);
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
  // Shared ownership keeps the string alive after this function returns: the parser fills it
  // later, and the returned action reads it after that.
  auto number = std::make_shared<std::string>();
  addSeatChangeNumber(*command, *number,
                      tr("the seat change to verify: 1 is the first, -1 the last (the default)"));
  return {command, [number] { return runVerify(*number); }};
}

}  // namespace mixdesk
