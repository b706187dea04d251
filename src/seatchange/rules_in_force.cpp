#include "seatchange/rules_in_force.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "journal/journal_book.h"
#include "journal/seat_change_lookup.h"
#include "layout/seat_grid.h"
#include "rules/rules_file.h"
#include "rules/rules_text.h"
#include "seatchange/board.h"
#include "seatchange/reveal.h"
#include "services/fatal.h"
#include "services/number_form.h"
#include "services/sjis.h"
#include "services/termination.h"

namespace mixdesk {

namespace {

// Problems shown at most on the refusal screen, one a row.
constexpr int kProblemRows = 14;
constexpr int kTextWidth = 72;
// A count of broken draws held by an int however many whole draws were made.
constexpr long long kMaxUniformBrokenCount = 1LL << 30;

// The Shift-JIS form of a UTF-8 text made by the rules (what has none is left out).
std::string forScreen(std::string_view utf8) {
  std::string sjis;
  utf8ToSjis(utf8, sjis);
  return sjis;
}

// The text cut into pieces of at most width columns, never inside a character.
std::vector<std::string> wrapped(std::string_view sjis, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t pos = 0; pos < sjis.size();) {
    const std::size_t length = sjisCharLength(sjis, pos);
    if (line.size() + length > width) lines.push_back(std::move(line)), line.clear();
    line.append(sjis.substr(pos, length));
    pos += length;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void waitForAnyKey(Console& console) {
  while (console.pollKey().empty()) {
  }
}

}  // namespace

LoadedClass loadedClass(const ProgramState& state) {
  LoadedClass loaded;
  loaded.studentCount = toWhole(loadedStudentCount(state));
  for (int seat = 0; seat < kSeatCount; ++seat) {
    loaded.open[seat] = !isClosedSeat(state, static_cast<float>(seat));
  }
  for (int k = 1; k <= loaded.studentCount; ++k) loaded.fullNames.push_back(state.fullName[k]);
  // A seat change has applied the class's details to the state already.
  for (int k = 1; k <= loaded.studentCount && k <= kRuleMaxStudents; ++k) {
    loaded.students.sex[k] = static_cast<Sex>(state.sex[k]);
    loaded.students.vacant[k] = state.vacant[k];
  }
  return loaded;
}

std::optional<LastSeating> readLastSeating(const LoadedClass& loaded, std::string& error) {
  std::unique_ptr<SeatChangeLookup> lookup;
  try {
    lookup = std::make_unique<SeatChangeLookup>(kJournalFileName, -1, false);
  } catch (const std::system_error& failure) {
    if (failure.code() == std::errc::no_such_file_or_directory) return std::nullopt;
    error = tr(failure.code().message().c_str());
    return std::nullopt;
  }
  // The last seat change is the last one not cancelled, with its hand changes: where the
  // students sat. When it is damaged, which seats it gave is not known, and an earlier
  // line is not the last seat change.
  const SeatChangeEntry* entry = lookup->entry();
  if (entry == nullptr) return std::nullopt;
  const JournalLine& line = *entry->line;
  if (!line.record) {
    error = formatMessage(tr("line %d is damaged: %s"), line.lineNumber, line.error.c_str());
    return std::nullopt;
  }
  const JournalRecord seating = seatingAfterHandChanges(*entry);
  LastSeating last;
  last.date = line.record->date;
  for (const JournalStudent& student : seating.students) {
    const int k = student.number;
    if (k < 1 || k > loaded.studentCount || k > kRuleMaxStudents) continue;
    if (student.fullName != loaded.fullNames[k - 1]) continue;  // not the same student
    if (student.seat >= 0 && student.seat < kRuleSeats) last.seatOf[k] = student.seat;
  }
  return last;
}

SeatChangeRules::SeatChangeRules(const ProgramState& state)
    : folder_(loadFolderRules(loadedClass(state), readLastSeating)) {
  if (!inForce()) return;
  judge_.emplace(folder_.rules, folder_.folder.room, folder_.folder.last, folder_.folder.students);
  brokenCount_.assign(folder_.rules.rules.size(), 0);
  const Seating given = assignedSeats(folder_.rules);
  for (int k = 1; k <= kRuleMaxStudents && k < kArraySize; ++k) {
    if (given[k] >= 0) lottery_.givenSeat[k] = static_cast<float>(given[k]);
  }
  lottery_.judge = [this](const ProgramState& drawn, std::uint32_t before) {
    return judge(drawn, before);
  };
}

DrawVerdict SeatChangeRules::judge(const ProgramState& drawn, std::uint32_t /*generatorBefore*/) {
  // The draws again until the rules are kept can take long: an end signal is heard at
  // every one, as at a key wait.
  if (const int signal = pendingTerminationSignal(); signal != 0) throw Terminated(signal);
  ++wholeDraws_;
  Seating seating;
  seating.fill(-1);
  const int count = toWhole(loadedStudentCount(drawn));
  for (int k = 1; k <= count && k <= kRuleMaxStudents; ++k) {
    if (drawn.seatOf[k] >= 0) seating[k] = toWhole(drawn.seatOf[k]);
  }
  const std::vector<int> broken = judge_->brokenRules(seating);
  if (broken.empty()) return DrawVerdict::Keep;
  for (int rule : broken) ++brokenCount_[rule];
  const int most =
      drawn.mostWholeDraws > 0 ? std::min(drawn.mostWholeDraws, kMaxWholeDraws) : kMaxWholeDraws;
  return wholeDraws_ >= most ? DrawVerdict::GiveUp : DrawVerdict::DrawAgain;
}

int SeatChangeRules::mostBrokenRule() const {
  int most = -1;
  for (int i = 0; i < static_cast<int>(brokenCount_.size()); ++i) {
    if (brokenCount_[i] > 0 && (most < 0 || brokenCount_[i] > brokenCount_[most])) most = i;
  }
  return most;
}

void SeatChangeRules::countBroken(const std::vector<long long>& counts) {
  for (std::size_t i = 0; i < counts.size() && i < brokenCount_.size(); ++i) {
    brokenCount_[i] += static_cast<int>(std::min<long long>(counts[i], kMaxUniformBrokenCount));
  }
}

bool refuseBrokenRules(Console& console, const SeatChangeRules& rules) {
  const FolderRules& folder = rules.folder();
  if (!folder.present || folder.problems.empty()) return false;
  console.locate(3, 5);
  console.printText("席替えの規則（MIXDESK.RULES）に誤りがあるので、席替えができません。");
  int row = 5;
  int shown = 0;
  for (const RuleProblem& problem : folder.problems) {
    std::vector<std::string> lines = wrapped(forScreen(problemSentence(problem)), kTextWidth);
    if (row + static_cast<int>(lines.size()) > 5 + kProblemRows) break;
    for (const std::string& line : lines) {
      console.locate(static_cast<float>(row++), 7);
      console.printText(line);
    }
    ++shown;
  }
  if (shown < static_cast<int>(folder.problems.size())) {
    console.locate(static_cast<float>(row), 7);
    console.printText("ほかに" + std::to_string(folder.problems.size() - shown) + "件あります。");
  }
  console.locate(20, 5);
  console.printText("規則を直してください（mixdesk rules check で確かめられます）。");
  console.locate(22, 25);
  console.printText("何かＫＥＹを押してください。");
  waitForAnyKey(console);
  return true;
}

void startRules(Console& console, ProgramState& state, const SeatChangeRules& rules) {
  if (!rules.inForce()) return;
  const LotteryRules& lottery = rules.lottery();
  float count = state.studentCount;
  for (float k = 1; k <= count; ++k) {
    if (lottery.hasGivenSeat(k)) state.seatOf[toWhole(k)] = lottery.givenSeat[toWhole(k)];
  }
  state.rulesInForce = rulesToJson(rules.folder().rules);
  // Rows 1 to 3 right of the desk box are empty on the board.
  console.locate(2, 52);
  console.printText("規則どおりに席替えします");
}

void refuseUnkeptRules(Console& console, const SeatChangeRules& rules) {
  console.clearScreen();
  console.setColour(kNormalColour);
  console.locate(8, 10);
  console.printText("席替えの規則をすべて守る席の決め方が見つかりませんでした。");
  const int rule = rules.mostBrokenRule();
  int row = 10;
  if (rule >= 0) {
    const SeatRule& broken = rules.folder().rules.rules[rule];
    console.locate(static_cast<float>(row++), 10);
    console.printText("守れなかった規則（" + std::to_string(broken.line) + "行目）：");
    for (const std::string& line : wrapped(forScreen(ruleSentence(broken)), kTextWidth - 8)) {
      console.locate(static_cast<float>(row++), 12);
      console.printText(line);
    }
  }
  console.locate(static_cast<float>(row + 1), 10);
  console.printText("規則（MIXDESK.RULES）を見直してください。");
  console.locate(static_cast<float>(row + 4), 25);
  console.printText("何かＫＥＹを押してください。");
  waitForAnyKey(console);
}

}  // namespace mixdesk
