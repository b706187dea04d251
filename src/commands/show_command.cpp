/*
 * Shows the final board of a recorded seat change again and lets seats be swapped from it. runShow
 * looks up the entry, applies the hand changes made since, and hands the resulting board to the
 * ConsoleRunner, which provideConsoleRunner must have set before the command runs. A swap asked
 * for on the board is committed through commitHandChange, and its outcome returns to the board as
 * new labels or a message.
 */
#include "commands/show_command.h"

#include <memory>

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "commands/hand_change_command.h"
#include "commands/journal_command.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

constexpr const char* kName = "show";

// Returned by reference so that provideConsoleRunner can assign to it; it stays empty until then,
// which runShow tests before calling it.
ConsoleRunner& consoleRunner() {
  static ConsoleRunner runner;
  return runner;
}

std::string sjisOf(const std::string& utf8) {
  std::string sjis;
  utf8ToSjis(utf8, sjis);
  return sjis;
}

int runShow(const std::string& number) {
  const std::unique_ptr<SeatChangeLookup> lookup = lookUpSeatChange(kName, number, false, false);
  if (!lookup) return kCommandFailed;
  const SeatChangeEntry* entry = lookup->entry();
  if (!consoleRunner()) {
    printCommandError(kName, tr("this program cannot show the board"));
    return kCommandFailed;
  }
  const FinalBoard board = finalBoardOf(seatingAfterHandChanges(*entry), entry->number);
  const int seatChange = entry->number;
  // The board is captured by reference, so the runner must be done with the callback when it
  // returns. Its result becomes the exit status.
  return consoleRunner()(
      [&board, seatChange](Console& console) { showSeatChange(console, board, seatChange); });
}

}  // namespace

void provideConsoleRunner(ConsoleRunner runner) {
  consoleRunner() = std::move(runner);
}

FinalBoard finalBoardOf(const JournalRecord& seating, int number) {
  FinalBoard board;
  for (int seat : seating.closedSeats) {
    // The board has seats 0 to 55; a recorded number outside them, such as 56, is skipped rather
    // than written past the end.
    if (seat >= 0 && seat < 56) board.closed[static_cast<std::size_t>(seat)] = true;
  }
  board.labels = seating.labels;
  board.heading = sjisOf(
      formatMessage("No.%d　%s　%s　の席替え", number, seating.date.c_str(), seating.time.c_str()));
  return board;
}

void showSeatChange(Console& console, const FinalBoard& board, int entryNumber) {
  // Each swap's result starts from this copy and replaces only the labels, so closed seats and
  // heading stay as they were. The labels come from the committed plan, so a second swap shows the
  // first one too.
  const FinalBoard shown = board;
  showFinalBoard(console, board, [entryNumber, &shown](int first, int second) {
    HandChangeRequest request;
    request.kind = HandChangeRequest::Kind::Swap;
    request.seatChange = entryNumber;
    request.student = first;
    request.other = second;
    HandChangePlan plan;
    BoardSwap result;
    const std::string refusal = commitHandChange(request, plan);
    if (!refusal.empty()) {
      // The first line of the reason; the board has one line for it.
      result.message = sjisOf(refusal.substr(0, refusal.find('\n')));
      return result;
    }
    result.done = true;
    result.board = shown;
    result.board.labels = plan.after.labels;
    return result;
  });
}

Command addShowCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      kName, tr("Show the final board of seat change N again, in the window or the terminal"));
  command->set_help_flag("-h,--help", tr("display this help and exit"));
  // --terminal and --window after `show` choose where it is shown, as before it.
  command->fallthrough();
  command->footer(
      tr("The board is drawn as the end of the seat change showed it, with the hand\n"
         "changes made since. Space or Esc ends; S asks for two attendance numbers and\n"
         "swaps their seats as `mixdesk seat swap` does, with the same records. In the\n"
         "window, F11 switches to full screen and back."));
  // Parsing fills the string after this function has returned, so the command's lambda shares
  // ownership to keep it alive.
  auto number = std::make_shared<std::string>();
  addSeatChangeNumber(*command, *number,
                      tr("the seat change to show: 1 is the first, -1 the last in force (the "
                         "default)"));
  return {command, [number] { return runShow(*number); }};
}

}  // namespace mixdesk
