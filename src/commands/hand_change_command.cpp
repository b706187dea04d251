/*
 * Changes a recorded seat change by hand: swaps two students, moves one, or cancels the whole seat
 * change. The commands fill a HandChangeRequest, runWithOf adds the seat change's number, and
 * makeHandChange calls commitHandChange while end signals are noted. The commit works in a fixed
 * order under the folder's lock: look up the seat change, plan, then write. Refusals travel back
 * as text, where empty means success, and are printed in one place. The summary is built from the
 * finished plan.
 */
#include "commands/hand_change_command.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "commands/journal_command.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "seatchange/report.h"
#include "services/class_folder.h"
#include "services/clock.h"
#include "services/fatal.h"
#include "services/file_safety.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

// CLI11 writes most of the request directly; the seat change's number is kept as text so that
// runWithOf can check it and word the refusal itself.
struct HandChangeOptions {
  HandChangeRequest request;
  std::string of;  // --of N as typed
};

// The number must fill the whole text: "12a" stops at the a and fails, as do empty text and a
// value too large for a long. std::from_chars takes a minus sign but no leading space or plus.
bool readNumber(const std::string& text, long& value) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end;
}

// The message and its detail are held in Shift JIS and are converted to UTF-8, as the other words
// of the refusal are.
std::string fatalWords(const FatalError& error) {
  std::string text = sjisToUtf8(errorMessage(error.code()));
  if (!error.detail().empty()) text += " " + sjisToUtf8(error.detail());
  return text;
}

// With no number typed, request.seatChange stays unset and commitHandChange takes the last one. 0
// is refused because counting starts at 1 from the front and at -1 from the end.
int runWithOf(const std::string& command, HandChangeOptions& options) {
  if (!options.of.empty()) {
    long n = 0;
    if (!readNumber(options.of, n) || n == 0) {
      printCommandError(command, std::string(tr("not a seat change number: ")) + options.of +
                                     tr(" (1 is the first seat change, -1 the last)"));
      return kCommandUsage;
    }
    options.request.seatChange = n;
  }
  return makeHandChange(command, options.request);
}

// Shared by swap and move. `void` declares its own, because there the number is an argument and
// the reason is required.
void addCommonOptions(CLI::App& command, HandChangeOptions& options) {
  command
      .add_option("--of", options.of,
                  tr("the seat change to change: 1 is the first, -1 the last in force (the "
                     "default)"))
      ->type_name("N");
  command.add_option("--reason", options.request.reason, tr("why, as the journal keeps it"))
      ->type_name(tr("TEXT"));
  command.add_flag("--force", options.request.force,
                   tr("make the change even when it breaks a rule in force (the rule is named "
                      "and recorded)"));
}

// Gives an empty name when the number is not in the record, so a summary still prints, with empty
// brackets.
std::string nameOf(const JournalRecord& record, int number) {
  for (const JournalStudent& student : record.students) {
    if (student.number == number) return sjisToUtf8(student.fullName);
  }
  return {};
}

}  // namespace

// Needs a plan that was accepted: a change that is not a cancellation must hold at least one move,
// since front() is undefined on an empty list.
std::string handChangeSummary(const HandChangePlan& plan) {
  const JournalAmendment& amendment = plan.amendment;
  if (amendment.kind == JournalAmendment::Kind::Void) {
    return formatMessage(tr("Seat change %d of %s %s is cancelled; it stays in the journal."),
                         plan.seatChangeNumber, amendment.seatChangeDate.c_str(),
                         amendment.seatChangeTime.c_str()) +
           "\n";
  }
  std::string text;
  // Two moves mean a swap. Each student ends where the other began, so the two starting seats
  // describe it fully; a single move needs both its start and its end.
  if (amendment.moves.size() == 2) {
    const HandMove& a = amendment.moves[0];
    const HandMove& b = amendment.moves[1];
    text = formatMessage(tr("Seat change %d: student %d (%s) and student %d (%s) swapped seats "
                            "(%s and %s)."),
                         plan.seatChangeNumber, a.number, nameOf(plan.after, a.number).c_str(),
                         b.number, nameOf(plan.after, b.number).c_str(), seatWords(a.from).c_str(),
                         seatWords(b.from).c_str());
  } else {
    const HandMove& a = amendment.moves.front();
    text = formatMessage(tr("Seat change %d: student %d (%s) moved from %s to %s."),
                         plan.seatChangeNumber, a.number, nameOf(plan.after, a.number).c_str(),
                         seatWords(a.from).c_str(), seatWords(a.to).c_str());
  }
  text += "\n";
  // Each rule broken gets a line of its own; with none broken nothing is added.
  for (const std::string& rule : amendment.brokenRules) {
    text += std::string(tr("Made with --force, breaking ")) + rule + "\n";
  }
  return text;
}

// Returns empty text when the change is written, and otherwise the reason it was not. The plan is
// an output: it is assigned once the journal has been read, so after an earlier refusal it is
// still as the caller passed it.
std::string commitHandChange(const HandChangeRequest& request, HandChangePlan& plan) {
  // The folder's lock is held from the reading of the journal to the last byte written,
  // so that no seat change or other change comes in between.
  FolderLock lock;
  // The folder is the current one, which runCommandLine has entered by the time a command runs.
  const FolderLock::Result locked = lock.lock(".");
  if (locked == FolderLock::Result::Busy) {
    return tr(
        "another mixdesk is running in this class folder; nothing was changed. Try again "
        "when it has ended.");
  }
  if (locked == FolderLock::Result::Failed) {
    // Without the lock a seat change could write the same files at once: nothing is done.
    const int error = errno;
    return formatMessage(tr("cannot lock this class folder (%s: %s); nothing was changed. Check "
                            "the folder's permissions and that %s is your own file."),
                         kFolderLockName, std::strerror(error), kFolderLockName);
  }
  // A pointer, so that the lookup can be built inside the try block and still be used after it. An
  // unset number becomes -1, the last seat change.
  std::unique_ptr<SeatChangeLookup> lookup;
  try {
    lookup =
        std::make_unique<SeatChangeLookup>(kJournalFileName, request.seatChange.value_or(-1), true);
  } catch (const std::system_error& error) {
    // A missing journal is told apart from one that cannot be read, because it is what a folder
    // without any seat change looks like.
    if (error.code() == std::errc::no_such_file_or_directory) {
      return tr(
          "there is no journal ZASEKI.JSONL in this folder (every seat change writes one "
          "line to it)");
    }
    return std::string(tr("cannot read ZASEKI.JSONL: ")) + error.code().message();
  }
  // Date and time come from one reading, so they cannot disagree when midnight falls between two.
  const ClockReading clock = readClock();
  plan = planHandChange(request, *lookup, reportDate(clock), reportTime(clock));
  // The plan is judged before writeHandChange is called, which is why the message can say that
  // nothing was changed.
  if (!plan.refusal.empty()) return plan.refusal + std::string(tr("; nothing was changed"));
  try {
    // FatalError alone is turned into words here; a Terminated passes on to makeHandChange, and
    // the lock object is destroyed on the way.
    writeHandChange(plan);
  } catch (const FatalError& error) {
    return std::string(tr("cannot write the class folder's files: ")) + fatalWords(error);
  }
  return {};
}

// Used by the commands here with the defaults. A caller that passes quiet gets no summary, and one
// that passes a pointer receives the plan, which is copied after success and left untouched after
// a refusal.
int makeHandChange(const std::string& command, const HandChangeRequest& request, bool quiet,
                   HandChangePlan* written) {
  HandChangePlan plan;
  // The end signals are noted while the journal is read and the change written: a signal
  // lets the files and the folder's lock go as they were, or the change finish, first.
  std::string refusal;
  {
    const NotedEndSignals noted;
    try {
      refusal = commitHandChange(request, plan);
    } catch (const Terminated& terminated) {
      NotedEndSignals::endBy(terminated.signal());
    }
    // commitHandChange has returned by now, so its lock object is gone before a noted signal can
    // end the program.
    NotedEndSignals::endIfNoted();
  }
  if (!refusal.empty()) {
    printCommandError(command, refusal);
    return kCommandFailed;
  }
  if (written != nullptr) *written = plan;
  if (!quiet) std::fputs(handChangeSummary(plan).c_str(), stdout);
  return kCommandOk;
}

Command addSeatCommand(CLI::App& app) {
  CLI::App* seat = app.add_subcommand(
      "seat", tr("Swap two students' seats or move one to a free seat after the draw"));
  // With exactly one subcommand demanded, a bare `mixdesk seat` is refused, and the lambda below
  // may take "not swap" to mean move.
  seat->require_subcommand(1);
  seat->set_help_flag("-h,--help", tr("display this help and exit"));
  seat->footer(
      tr("Each change is recorded as a line of its own in the journal ZASEKI.JSONL and a\n"
         "report of the changed seating is appended to ZASEKI.DAT with its own date and\n"
         "time; the draw itself stays as it was, and `mixdesk verify` still proves it."));

  // Swap and move have separate option objects, each with its kind set in advance, so a value
  // typed for one cannot reach the other.
  auto swap = std::make_shared<HandChangeOptions>();
  swap->request.kind = HandChangeRequest::Kind::Swap;
  CLI::App* swapCommand = seat->add_subcommand("swap", tr("Swap the seats of students A and B"));
  swapCommand->set_help_flag("-h,--help", tr("display this help and exit"));
  swapCommand->add_option("A", swap->request.student, tr("attendance number"))->required();
  swapCommand->add_option("B", swap->request.other, tr("attendance number"))->required();
  addCommonOptions(*swapCommand, *swap);

  auto move = std::make_shared<HandChangeOptions>();
  move->request.kind = HandChangeRequest::Kind::Move;
  CLI::App* moveCommand =
      seat->add_subcommand("move", tr("Move student A to the free open seat at row R, column C"));
  moveCommand->set_help_flag("-h,--help", tr("display this help and exit"));
  moveCommand->add_option("A", move->request.student, tr("attendance number"))->required();
  moveCommand->add_option("--row", move->request.row, tr("the seat's row, 1 the front"))
      ->type_name("R")
      ->required();
  moveCommand
      ->add_option("--column", move->request.column, tr("the seat's column, 1 the students' left"))
      ->type_name("C")
      ->required();
  addCommonOptions(*moveCommand, *move);

  // The lambda's copies of the shared pointers keep alive the fields that CLI11 fills by reference
  // after this function returns. swapCommand is a plain pointer, since the app owns its
  // subcommands.
  return {seat, [swapCommand, swap, move] {
            if (swapCommand->parsed()) return runWithOf("seat swap", *swap);
            return runWithOf("seat move", *move);
          }};
}

Command addVoidCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "void", tr("Cancel seat change N: it stays in the journal, marked cancelled"));
  command->set_help_flag("-h,--help", tr("display this help and exit"));
  command->footer(
      tr("A cancelled seat change is never deleted: history shows it struck with its\n"
         "reason, verify still replays it, and chart, history -1, the rules' \"move\" and\n"
         "every command's default skip it. The counter is not turned back: the next seat\n"
         "change draws with the next counter."));
  // N goes into the same field as --of does elsewhere, so runWithOf checks it in the same way: "0"
  // or "2x" is refused, and -1 means the last.
  auto options = std::make_shared<HandChangeOptions>();
  options->request.kind = HandChangeRequest::Kind::Void;
  command
      ->add_option("N", options->of, tr("the seat change to cancel: 1 is the first, -1 the last"))
      ->type_name("")
      ->required();
  command->add_option("--reason", options->request.reason, tr("why, as the journal keeps it"))
      ->type_name(tr("TEXT"))
      ->required();
  return {command, [options] { return runWithOf("void", *options); }};
}

}  // namespace mixdesk
